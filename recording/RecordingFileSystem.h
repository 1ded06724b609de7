// The platform's own file calls under the recording's reader and follower:
// POSIX descriptors on Linux, the C runtime's on Windows (binary mode).
// Failures return false or -1 with the reason in errno, as those calls do.
#ifndef RECORDING_RECORDINGFILESYSTEM_H
#define RECORDING_RECORDINGFILESYSTEM_H

#include <cstddef>
#include <string>

namespace recording_fs {

enum class Kind { Regular, Pipe, Folder, Other };

// A descriptor for reading; an open that would wait (a pipe's, for its
// writer) does not wait when `wait` is false.
int Open(const std::string& path, bool wait);
void Close(int fd);
bool KindOf(int fd, Kind* kind, unsigned long long* bytes);
bool KindOfPath(const std::string& path, Kind* kind);
// What one read takes: -1 on failure, 0 at the end; a signal's
// interruption is tried again.
long long Read(int fd, unsigned char* buffer, std::size_t size);
// True once the pipe has something to read (or its end), false after `ms`.
bool WaitForPipe(int fd, int ms);
// Waits `ms`, for a file that has no event for its growth.
void Pause(int ms);
// What one read from the offset takes, without moving the descriptor's
// own position: -1 on failure.
long long ReadAt(int fd, unsigned long long offset, unsigned char* buffer, std::size_t size);
// Reads go on from the offset.
bool SeekTo(int fd, unsigned long long offset);

// What the path names now, against the file open at the descriptor.
enum class PathHolds { TheFile, AnotherFile, Nothing };
PathHolds WhatPathHolds(int fd, const std::string& path);

// A descriptor, -1 for none, closed when it is replaced or let go.
class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            Close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

} // namespace recording_fs

#endif // RECORDING_RECORDINGFILESYSTEM_H
