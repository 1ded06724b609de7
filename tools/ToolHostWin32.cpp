#include "ToolHost.h"

#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdio>

namespace tool_host {

// Windows has no such signal: a write past a limit fails as it is.
void FileLimitsFailWrites() {}

bool ErrorIsTerminal()
{
    if (!_isatty(_fileno(stderr)))
        return false;
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(console, &mode) &&
           SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void OnStop(void (*handler)(int))
{
    // Ctrl-C and Ctrl-Break; Windows has no SIGTERM to send.
    std::signal(SIGINT, handler);
    std::signal(SIGBREAK, handler);
}

bool LastChange(const std::string& path, double* seconds, std::string* error)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        *error = "cannot read the time of " + path + ": Windows error " + std::to_string(GetLastError());
        return false;
    }
    // 100 ns since 1601.
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    *seconds = static_cast<double>(ticks) / 1e7 - 11644473600.0;
    return true;
}

bool Replace(const std::string& from, const std::string& to, std::string* error)
{
    // rename() will not replace a file on Windows.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    *error = "cannot write " + to + ": Windows error " + std::to_string(GetLastError());
    return false;
}

unsigned UsableCores()
{
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
        return 1;
    unsigned cores = 0;
    for (; process != 0; process &= process - 1)
        ++cores;
    return cores;
}

} // namespace tool_host
