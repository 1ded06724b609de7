#include "PcmFile.h"

#include "PcmSample.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The file's bytes: a regular file only, so that a folder, a device or a
// pipe without end is refused instead of read forever.
bool ReadWhole(const std::string& path, std::vector<unsigned char>* bytes, std::string* error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        *error = path + ": cannot be read: " + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = path + ": not a recording: " +
                 (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file");
        close(fd);
        return false;
    }
    bytes->resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes->size()) {
        const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = path + ": cannot be read: " + std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // A file that shrank while it was read ends where it ended.
    bytes->resize(got);
    close(fd);
    return true;
}

} // namespace

bool LoadRecording(const std::string& path, std::vector<int>* samples, std::string* error)
{
    std::vector<unsigned char> bytes;
    if (!ReadWhole(path, &bytes, error))
        return false;
    if (bytes.empty()) {
        *error = path + ": holds no samples";
        return false;
    }
    if (bytes.size() % 2 != 0) {
        *error = path + ": " + std::to_string(bytes.size()) +
                 " bytes, not whole 2-byte samples (the last one starts at byte offset " +
                 std::to_string(bytes.size() - 1) + ")";
        return false;
    }
    samples->resize(bytes.size() / 2);
    for (std::size_t i = 0; i < samples->size(); ++i) {
        const auto value = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (!SampleOfPcmValue(value, &(*samples)[i])) {
            *error = path + ": the value " + std::to_string(value) + " at byte offset " +
                     std::to_string(2 * i) +
                     " is no sample: a recording holds (sample - 512) * 64, multiples of 64";
            return false;
        }
    }
    return true;
}
