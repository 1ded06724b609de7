#include "ToolHost.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace tool_host {

namespace {

// The system's words for an error of a Windows call, with its number.
std::string WindowsReason(DWORD code)
{
    char text[256] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                  text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.'))
        text[--length] = 0;
    return (length > 0 ? std::string(text) + " " : std::string()) + "(Windows error " + std::to_string(code) + ")";
}

// A name in the code page as UTF-16, as the file system keeps it.
std::wstring WideOf(const std::string& name)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
    return wide;
}

std::string Utf8Of(const std::wstring& wide)
{
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                        nullptr);
    return text;
}

} // namespace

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
        *error = "cannot read the time of " + path + ": " + WindowsReason(GetLastError());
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
    *error = WindowsReason(GetLastError());
    return false;
}

bool CreateNew(const std::string& path, bool* taken, std::string* error)
{
    const int file = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    *taken = file < 0 && errno == EEXIST;
    if (file < 0) {
        *error = std::strerror(errno);
        return false;
    }
    _close(file);
    return true;
}

bool Settle(const std::string& path, std::string* error)
{
    const int file = _open(path.c_str(), _O_WRONLY | _O_BINARY);
    if (file < 0) {
        *error = std::strerror(errno);
        return false;
    }
    // _commit would tell any failure as EBADF.
    const bool flushed = FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file)));
    if (!flushed)
        *error = WindowsReason(GetLastError());
    if (_close(file) != 0 && flushed) {
        *error = std::strerror(errno);
        return false;
    }
    return flushed;
}

bool FileIdentity(const std::string& path, std::string* identity)
{
    // Folders open only with backup semantics.
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (known)
        *identity = std::to_string(information.dwVolumeSerialNumber) + ":" +
                    std::to_string(information.nFileIndexHigh) + ":" + std::to_string(information.nFileIndexLow);
    return known;
}

// Windows gives standard output and error no file name.
bool IsStandardStream(const std::string&)
{
    return false;
}

// NTFS and FAT compare names without case, as the system's upper case has it.
std::string NameKey(const std::string& name)
{
    std::wstring wide = WideOf(name);
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Utf8Of(wide);
}

std::string NameText(const std::string& name)
{
    return Utf8Of(WideOf(name));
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
