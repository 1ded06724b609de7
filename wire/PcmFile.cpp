#include "PcmFile.h"

#include "PcmSample.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The samples of whole 2-byte values, the first at byte offset `offset` of
// the recording; false with the reason at a value no sample gives.
bool SamplesOfBytes(const std::string& path, const unsigned char* bytes, std::size_t samples,
                    std::size_t offset, std::vector<int>* block, std::string* error)
{
    block->resize(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        const auto value = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (!SampleOfPcmValue(value, &(*block)[i])) {
            *error = path + ": the value " + std::to_string(value) + " at byte offset " +
                     std::to_string(offset + 2 * i) +
                     " is no sample: a recording holds (sample - 512) * 64, multiples of 64";
            return false;
        }
    }
    return true;
}

} // namespace

PcmFileReader::~PcmFileReader()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool PcmFileReader::Open(const std::string& path, std::string* error)
{
    m_path = path;
    m_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0) {
        *error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = path + ": not a recording: " + (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file");
        return false;
    }
    const auto bytes = static_cast<std::size_t>(st.st_size);
    if (bytes == 0) {
        *error = path + ": holds no samples";
        return false;
    }
    if (bytes % 2 != 0) {
        *error = path + ": " + std::to_string(bytes) +
                 " bytes, not whole 2-byte samples (the last one starts at byte offset " +
                 std::to_string(bytes - 1) + ")";
        return false;
    }
    m_samples = bytes / 2;
    return true;
}

bool PcmFileReader::Read(std::size_t most, std::vector<int>* block, std::string* error)
{
    block->clear();
    // A file that shrinks while it is read ends where it ends.
    const std::size_t wanted = std::min(most, m_samples - m_read);
    m_bytes.resize(2 * wanted);
    std::size_t got = 0;
    while (got < m_bytes.size()) {
        const ssize_t n = read(m_fd, m_bytes.data() + got, m_bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = m_path + ": cannot be read: " + std::strerror(errno);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (!SamplesOfBytes(m_path, m_bytes.data(), got / 2, 2 * m_read, block, error))
        return false;
    m_read += block->size();
    if (block->size() < wanted)
        m_samples = m_read;
    return true;
}

PcmFollower::~PcmFollower()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool PcmFollower::Open(const std::string& path, std::string* error)
{
    m_path = path;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    m_pipe = S_ISFIFO(st.st_mode);
    if (!m_pipe && !S_ISREG(st.st_mode)) {
        *error = path + ": not a recording: " +
                 (S_ISDIR(st.st_mode) ? "a folder" : "neither a regular file nor a named pipe");
        return false;
    }
    m_fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        *error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool PcmFollower::Read(int waitMs, std::vector<int>* block, std::string* error)
{
    block->clear();
    const std::size_t kept = m_bytes.size(); // half a sample from the last read
    m_bytes.resize(kept + (1 << 16));
    pollfd pfd = {m_fd, POLLIN, 0};
    ssize_t n = 0;
    if (m_pipe && poll(&pfd, 1, waitMs) <= 0) {
        n = 0;
    } else {
        n = read(m_fd, m_bytes.data() + kept, m_bytes.size() - kept);
        if (n < 0 && errno != EINTR && errno != EAGAIN) {
            *error = m_path + ": cannot be read: " + std::strerror(errno);
            return false;
        }
        if (n == 0 && m_pipe)
            m_ended = true;
        // A file that has no more yet is looked at again a moment later.
        if (n == 0 && !m_pipe)
            poll(nullptr, 0, waitMs);
    }
    const std::size_t have = kept + static_cast<std::size_t>(std::max<ssize_t>(n, 0));
    if (!SamplesOfBytes(m_path, m_bytes.data(), have / 2, m_offset, block, error))
        return false;
    m_offset += 2 * block->size();
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(2 * block->size()));
    m_bytes.resize(have % 2);
    return true;
}

bool LoadRecording(const std::string& path, std::vector<int>* samples, std::string* error)
{
    PcmFileReader reader;
    if (!reader.Open(path, error))
        return false;
    samples->clear();
    samples->reserve(reader.Samples());
    std::vector<int> block;
    do {
        if (!reader.Read(1 << 16, &block, error))
            return false;
        samples->insert(samples->end(), block.begin(), block.end());
    } while (!block.empty());
    return true;
}
