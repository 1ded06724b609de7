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
        const auto value = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (!SampleOfPcmValue(value, &(*block)[i])) {
            *error = path + ": the value " + std::to_string(value) + " at byte offset " +
                     std::to_string(offset + 2 * i) +
                     " is no sample: a recording holds " + kPcmValueText + ", multiples of 64";
            return false;
        }
    }
    return true;
}

std::string CannotRead(const std::string& path)
{
    return path + ": cannot be read: " + std::strerror(errno);
}

} // namespace

bool PcmFileReader::Open(const std::string& path, std::string* error)
{
    using recording_fs::Kind;
    m_path = path;
    // Without waiting: a pipe is refused, not waited for.
    m_file.Reset(recording_fs::Open(path, false));
    Kind kind = Kind::Other;
    unsigned long long size = 0;
    if (m_file.Get() < 0 || !recording_fs::KindOf(m_file.Get(), &kind, &size)) {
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
        const long long n = recording_fs::Read(m_file.Get(), m_bytes.data() + got, m_bytes.size() - got);
        if (n < 0) {
            *error = CannotRead(m_path);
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

bool PcmFileReader::ReadStretch(std::size_t from, std::size_t to,
                                const std::function<bool(std::size_t, const std::vector<int>&)>& take,
                                std::string* error)
{
    std::vector<int> block;
    while (m_read < to) {
        const std::size_t first = m_read;
        if (!Read(std::size_t(1) << 16, &block, error))
            return false;
        if (block.empty())
            return true;
        const std::size_t end = first + block.size();
        block.resize(std::clamp(to, first, end) - first);
        const std::size_t skipped = std::min(std::clamp(from, first, end) - first, block.size());
        block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(skipped));
        if (!block.empty() && !take(first + skipped, block))
            return false;
    }
    return true;
}

bool PcmFollower::Open(const std::string& path, std::string* error)
{
    using recording_fs::Kind;
    m_path = path;
    if (!recording_fs::KindOfPath(path, &m_kind)) {
        *error = CannotRead(path);
        return false;
    }
    if (m_kind != Kind::Regular && m_kind != Kind::Pipe) {
        *error = path + ": not a recording: " +
                 (m_kind == Kind::Folder ? "a folder" : "neither a regular file nor a named pipe");
        return false;
    }
    m_file.Reset(recording_fs::Open(path, true));
    if (m_file.Get() < 0) {
        *error = CannotRead(path);
        return false;
    }
    return true;
}

namespace {

// As many of a file's first bytes as tell one recording from another.
constexpr std::size_t kHeadBytes = 512;
constexpr std::size_t kReadBytes = 1 << 16;

} // namespace

bool PcmFollower::Read(int waitMs, std::vector<int>* block, std::string* error)
{
    block->clear();
    m_change = Change::None;
    long long n = 0;
    if (m_kind != recording_fs::Kind::Pipe) {
        n = ReadFile(waitMs);
    } else if (recording_fs::WaitForPipe(m_file.Get(), waitMs)) {
        n = ReadMore();
        m_ended = n == 0;
    }
    if (n < 0) {
        *error = CannotRead(m_path);
        return false;
    }
    KeepHead();
    const std::size_t have = m_bytes.size();
    if (!SamplesOfBytes(m_path, m_bytes.data(), have / 2, m_offset, block, error))
        return false;
    m_offset += 2 * block->size();
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(2 * block->size()));
    return true;
}

// Appends what one read takes to the half sample that a pipe kept from the
// last (a file keeps none).
long long PcmFollower::ReadMore()
{
    const std::size_t kept = m_bytes.size();
    m_bytes.resize(kept + kReadBytes);
    const long long n = recording_fs::Read(m_file.Get(), m_bytes.data() + kept, kReadBytes);
    m_bytes.resize(kept + static_cast<std::size_t>(std::max(n, 0LL)));
    return n;
}

// A file: what it has grown by, after a look at whether it is still the
// recording that was being read; once no whole sample comes (half of one is
// no growth), a look at its name.
long long PcmFollower::ReadFile(int waitMs)
{
    using recording_fs::PathHolds;
    if (m_file.Get() < 0) {
        m_file.Reset(recording_fs::Open(m_path, false));
        if (m_file.Get() < 0) {
            recording_fs::Pause(waitMs);
            return 0;
        }
        StartAgain();
    } else if (!StillTheRecording()) {
        recording_fs::SeekTo(m_file.Get(), 0);
        StartAgain();
    }
    const std::size_t had = m_bytes.size();
    const long long n = ReadMore();
    if (n < 0 || !LeaveHalfSample())
        return -1;
    if (m_bytes.size() > had || m_change != Change::None)
        return n;
    switch (recording_fs::WhatPathHolds(m_file.Get(), m_path)) {
    case PathHolds::TheFile:
        recording_fs::Pause(waitMs);
        break;
    case PathHolds::AnotherFile:
        // Read from its start on the next call.
        m_file.Reset(recording_fs::Open(m_path, false));
        if (m_file.Get() >= 0)
            StartAgain();
        else
            m_change = Change::Deleted;
        break;
    case PathHolds::Nothing:
        m_file.Reset();
        m_change = Change::Deleted;
        break;
    }
    return 0;
}

// A file's half sample is not kept but read again on the next call: the
// program may yet cut it off and write the next sample where it began.
bool PcmFollower::LeaveHalfSample()
{
    if (m_bytes.size() % 2 == 0)
        return true;
    m_bytes.pop_back();
    return recording_fs::SeekTo(m_file.Get(), m_offset + m_bytes.size());
}

// Whether the file is still the recording read so far: not when it is
// shorter than the samples read of it, or other bytes stand at its start.
bool PcmFollower::StillTheRecording()
{
    recording_fs::Kind kind;
    unsigned long long size = 0;
    if (!recording_fs::KindOf(m_file.Get(), &kind, &size))
        return true;
    if (size < m_offset)
        return false;
    m_headNow.resize(m_head.size());
    return recording_fs::ReadAt(m_file.Get(), 0, m_headNow.data(), m_headNow.size()) ==
               static_cast<long long>(m_headNow.size()) &&
           m_headNow == m_head;
}

// The recording at the name begins again: nothing of it read yet.
void PcmFollower::StartAgain()
{
    m_change = Change::StartedAnew;
    m_offset = 0;
    m_head.clear();
    m_bytes.clear();
}

// The first bytes read of a file, up to kHeadBytes; m_bytes holds the
// file's bytes from the offset m_offset on, whole samples only.
void PcmFollower::KeepHead()
{
    const std::size_t wanted = std::min(m_offset + m_bytes.size(), kHeadBytes);
    if (m_kind == recording_fs::Kind::Pipe || m_head.size() >= wanted)
        return;
    m_head.insert(m_head.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_head.size() - m_offset),
                  m_bytes.begin() + static_cast<std::ptrdiff_t>(wanted - m_offset));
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
