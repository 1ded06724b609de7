#include "DeviceQueue.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace {

void ForEachDescriptorOn(const std::string& devicePath, const std::function<void(int)>& visit)
{
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr)
        return;
    while (dirent* entry = readdir(fds)) {
        char target[512];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == devicePath)
            visit(std::atoi(entry->d_name));
    }
    closedir(fds);
}

} // namespace

int BytesWaitingOn(const std::string& devicePath)
{
    int waiting = -1;
    ForEachDescriptorOn(devicePath, [&](int fd) {
        int n = 0;
        if (ioctl(fd, FIONREAD, &n) == 0)
            waiting = n;
    });
    return waiting;
}

int BytesQueuedAt(const std::string& devicePath)
{
    const int device = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (device < 0)
        return -1;
    int queued = -1;
    if (ioctl(device, FIONREAD, &queued) != 0)
        queued = -1;
    close(device);
    return queued;
}

bool DiscardQueuedAt(const std::string& devicePath)
{
    const int device = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (device < 0)
        return false;
    const bool discarded = tcflush(device, TCIFLUSH) == 0;
    close(device);
    return discarded;
}

int DescriptorsOn(const std::string& devicePath)
{
    int count = 0;
    ForEachDescriptorOn(devicePath, [&](int) { ++count; });
    return count;
}
