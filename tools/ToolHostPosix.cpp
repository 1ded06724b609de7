#include "ToolHost.h"

#include "Utf8Text.h"

#include <fcntl.h>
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

bool CreateNew(const std::string& path, bool* taken, std::string* error)
{
    // The mode a new file of the user's gets: the umask applies.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    *taken = file < 0 && errno == EEXIST;
    if (file < 0) {
        *error = std::strerror(errno);
        return false;
    }
    close(file);
    return true;
}

bool Sync(const std::string& path, std::string* error)
{
    const int file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0 || fsync(file) != 0) {
        *error = std::strerror(errno);
        if (file >= 0)
            close(file);
        return false;
    }
    if (close(file) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    return true;
}

std::string NameKey(const std::string& name)
{
    return name;
}

std::string NameText(const std::string& name)
{
    return ValidUtf8(name);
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
