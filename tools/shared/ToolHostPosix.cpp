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
#include <string>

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
    *error = std::strerror(errno);
    return false;
}

bool CreateNew(const std::string& path, bool* taken, std::string* error)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    *taken = file < 0 && errno == EEXIST;
    // Its writer opens it again by name: a umask that takes the owner's
    // write away applies only once it is settled.
    if (file < 0 || fchmod(file, 0600) != 0) {
        *error = std::strerror(errno);
        if (file >= 0) {
            close(file);
            unlink(path.c_str());
        }
        return false;
    }
    close(file);
    return true;
}

namespace {

// What a new file's mode loses: read once, before it could matter (umask
// can only be read by setting it).
mode_t UserMask()
{
    static const mode_t mask = [] {
        const mode_t old = umask(077);
        umask(old);
        return old;
    }();
    return mask;
}

} // namespace

bool Settle(const std::string& path, std::string* error)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool settled = file >= 0 && fchmod(file, 0666 & ~UserMask()) == 0 && fsync(file) == 0;
    if (!settled)
        *error = std::strerror(errno);
    if (file >= 0 && close(file) != 0 && settled) {
        *error = std::strerror(errno);
        return false;
    }
    return settled;
}

bool FileIdentity(const std::string& path, std::string* identity)
{
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0)
        return false;
    *identity = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    return true;
}

bool IsStandardStream(const std::string& path)
{
    struct stat named = {}, stream = {};
    if (stat(path.c_str(), &named) != 0)
        return false;
    for (int descriptor : {STDOUT_FILENO, STDERR_FILENO})
        if (fstat(descriptor, &stream) == 0 && stream.st_dev == named.st_dev && stream.st_ino == named.st_ino)
            return true;
    return false;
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
