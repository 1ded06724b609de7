/*
 * Turns recordings of 2-byte values back into samples, in two ways. One reader takes a regular
 * file whose size is fixed at opening and reads it in blocks up to that size; the other follows a
 * file or a named pipe that may still be growing, handing over what has arrived at each call. Both
 * gather raw bytes in a buffer and pass them through one conversion, which stops at a value no
 * sample gives. Open must succeed before Read is called, and a descriptor is closed by the
 * destructor, also after a failed Open.
 */
#include "PcmFile.h"

#include "PcmSample.h"
#include "RecordingFileSystem.h"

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
        // The low byte comes first, and the cast restores the sign: bytes C0 FF make 0xFFC0, which
        // is -64, the value of sample 511.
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

// Reads errno, so it must be called straight after the failing call, before anything else can
// change it.
std::string CannotRead(const std::string& path)
{
    return path + ": cannot be read: " + std::strerror(errno);
}

} // namespace

PcmFileReader::~PcmFileReader()
{
    if (m_fd >= 0)
        recording_fs::Close(m_fd);
}

bool PcmFileReader::Open(const std::string& path, std::string* error)
{
    using recording_fs::Kind;
    m_path = path;
    // Without waiting: a pipe is refused, not waited for.
    m_fd = recording_fs::Open(path, false);
    Kind kind = Kind::Other;
    unsigned long long size = 0;
    if (m_fd < 0 || !recording_fs::KindOf(m_fd, &kind, &size)) {
        *error = CannotRead(path);
        return false;
    }
    if (kind != Kind::Regular) {
        *error = path + ": not a recording: " + (kind == Kind::Folder ? "a folder" : "not a regular file");
        return false;
    }
    const auto bytes = static_cast<std::size_t>(size);
    if (bytes == 0) {
        *error = path + ": holds no samples";
        return false;
    }
    // With 7 bytes there are three whole samples, and the odd byte reported is at offset 6.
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
    // An empty block with true means the end. m_read never passes m_samples, so the unsigned
    // subtraction below cannot wrap.
    block->clear();
    // A file that shrinks while it is read ends where it ends.
    const std::size_t wanted = std::min(most, m_samples - m_read);
    m_bytes.resize(2 * wanted);
    std::size_t got = 0;
    // One read may give fewer bytes than asked for, so it is repeated until the block is full or
    // the file ends.
    while (got < m_bytes.size()) {
        const long long n = recording_fs::Read(m_fd, m_bytes.data() + got, m_bytes.size() - got);
        if (n < 0) {
            *error = CannotRead(m_path);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Halving drops an odd last byte; the block is then shorter than wanted, and m_samples is cut
    // to match.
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
        recording_fs::Close(m_fd);
}

bool PcmFollower::Open(const std::string& path, std::string* error)
{
    using recording_fs::Kind;
    m_path = path;
    // The kind is checked before opening, so a folder is refused without being opened.
    if (!recording_fs::KindOfPath(path, &m_kind)) {
        *error = CannotRead(path);
        return false;
    }
    if (m_kind != Kind::Regular && m_kind != Kind::Pipe) {
        *error = path + ": not a recording: " +
                 (m_kind == Kind::Folder ? "a folder" : "neither a regular file nor a named pipe");
        return false;
    }
    m_fd = recording_fs::Open(path, true);
    if (m_fd < 0) {
        *error = CannotRead(path);
        return false;
    }
    return true;
}

bool PcmFollower::Read(int waitMs, std::vector<int>* block, std::string* error)
{
    using recording_fs::Kind;
    // An empty block with true means only that no whole sample has come yet. New bytes go in
    // behind the kept one, so a sample split between two reads is joined.
    block->clear();
    const std::size_t kept = m_bytes.size(); // half a sample from the last read
    m_bytes.resize(kept + (1 << 16));
    long long n = 0;
    if (m_kind != Kind::Pipe || recording_fs::WaitForData(m_fd, m_kind, waitMs)) {
        n = recording_fs::Read(m_fd, m_bytes.data() + kept, m_bytes.size() - kept);
        if (n < 0) {
            *error = CannotRead(m_path);
            return false;
        }
        if (n == 0 && m_kind == Kind::Pipe)
            m_ended = true;
        // A file that has no more yet is looked at again a moment later.
        if (n == 0 && m_kind != Kind::Pipe)
            recording_fs::WaitForData(m_fd, m_kind, waitMs);
    }
    const std::size_t have = kept + static_cast<std::size_t>(n);
    if (!SamplesOfBytes(m_path, m_bytes.data(), have / 2, m_offset, block, error))
        return false;
    // Only bytes made into samples are counted, so the offset stays that of the first byte kept.
    // With 5 bytes at hand, two samples are made, the offset grows by 4 and one byte stays.
    m_offset += 2 * block->size();
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(2 * block->size()));
    // Cuts off the unfilled rest of the buffer, which the next call would otherwise take for kept
    // bytes.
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
        // 70000 samples come as blocks of 65536, 4464 and 0, and the empty one ends the loop.
        samples->insert(samples->end(), block.begin(), block.end());
    } while (!block.empty());
    return true;
}
