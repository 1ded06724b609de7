#include "ToolHost.h"

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tool_host {

void FileLimitsFailWrites()
{
    signal(SIGXFSZ, SIG_IGN);
}

bool ErrorIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

void OnStop(void (*handler)(int))
{
    struct sigaction stop = {};
    stop.sa_handler = handler; // no SA_RESTART: a wait for the pipe's writer ends
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
}

bool LastChange(const std::string& path, double* seconds, std::string* error)
{
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0) {
        *error = "cannot read the time of " + path + ": " + std::strerror(errno);
        return false;
    }
    *seconds = static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9;
    return true;
}

bool Replace(const std::string& from, const std::string& to, std::string* error)
{
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    *error = "cannot write " + to + ": " + std::strerror(errno);
    return false;
}

unsigned UsableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0)
        return 1;
    return static_cast<unsigned>(CPU_COUNT(&cores) > 0 ? CPU_COUNT(&cores) : 1);
}

} // namespace tool_host
