/*
 * Plain POSIX calls on descriptors, with reads that a signal interrupts started again. A file is
 * told from another by device and inode, so one renamed over the path is noticed though the name
 * is unchanged.
 */
#include "RecordingFileSystem.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace recording_fs {

namespace {

Kind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISFIFO(mode))
        return Kind::Pipe;
    return S_ISDIR(mode) ? Kind::Folder : Kind::Other;
}

} // namespace

int Open(const std::string& path, bool wait)
{
    // Without a writer, a pipe's open for reading blocks unless O_NONBLOCK is set; O_NOCTTY keeps
    // a terminal at the path from becoming the controlling one.
    return open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | (wait ? 0 : O_NONBLOCK));
}

void Close(int fd)
{
    close(fd);
}

bool KindOf(int fd, Kind* kind, unsigned long long* bytes)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    *kind = KindOfMode(st.st_mode);
    *bytes = static_cast<unsigned long long>(st.st_size);
    return true;
}

bool KindOfPath(const std::string& path, Kind* kind)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    *kind = KindOfMode(st.st_mode);
    return true;
}

long long Read(int fd, unsigned char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = read(fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool WaitForPipe(int fd, int ms)
{
    pollfd pfd = {fd, POLLIN, 0};
    // A hang-up is reported though only POLLIN is asked for, so a writer that closes also ends the
    // wait and the next read returns 0.
    return poll(&pfd, 1, ms) > 0;
}

void Pause(int ms)
{
    poll(nullptr, 0, ms);
}

long long ReadAt(int fd, unsigned long long offset, unsigned char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = pread(fd, buffer, size, static_cast<off_t>(offset));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool SeekTo(int fd, unsigned long long offset)
{
    return lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

PathHolds WhatPathHolds(int fd, const std::string& path)
{
    struct stat open, named;
    // Any failure of stat counts as nothing at the name, not only a missing file.
    if (stat(path.c_str(), &named) != 0)
        return PathHolds::Nothing;
    if (fstat(fd, &open) != 0)
        return PathHolds::AnotherFile;
    // Inode numbers are unique only within one device, so both must match.
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino ? PathHolds::TheFile
                                                                      : PathHolds::AnotherFile;
}

} // namespace recording_fs
