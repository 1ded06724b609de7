#include "AnalyzeTold.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Whether a progress line stands unfinished on standard error.
bool g_progressShown = false;

} // namespace

void ShowProgress(const std::string& line)
{
    std::fputs(("\rpennant-analyze: " + line).c_str(), stderr);
    g_progressShown = true;
}

void ClearProgress()
{
    if (g_progressShown)
        std::fputs("\r\033[K", stderr);
    g_progressShown = false;
}

// A line of its own on standard error: a progress line is cleared first.
void Say(const std::string& what)
{
    ClearProgress();
    std::fprintf(stderr, "pennant-analyze: %s\n", what.c_str());
}

bool Fail(const std::string& why)
{
    Say(why);
    return false;
}

std::string CannotWrite(const std::string& path)
{
    return "cannot write " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
}

// What was printed reached standard output; false, told, when it did not
// (a full disk, say).
bool StandardOutputWritten()
{
    errno = 0;
    return (std::fflush(stdout) == 0 && !std::ferror(stdout)) ||
           Fail(CannotWrite("standard output"));
}
