// Reading a recording back: the program writes it sample by sample
// (PcmSample.h); the simulated board plays it and pennant-analyze reads it.
#ifndef RECORDING_PCMFILE_H
#define RECORDING_PCMFILE_H

#include "RecordingFileSystem.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A recording read a block of samples at a time, each checked as it comes;
// only a regular file, so that a folder, a device or a pipe without end is
// refused instead of read forever. The reasons name the file.
class PcmFileReader {
public:
    PcmFileReader() = default;
    PcmFileReader(const PcmFileReader&) = delete;
    PcmFileReader& operator=(const PcmFileReader&) = delete;

    // False with the reason when the file cannot be a recording: missing,
    // not a regular file, empty, or not whole 2-byte samples.
    bool Open(const std::string& path, std::string* error);
    // The samples the whole file holds.
    std::size_t Samples() const { return m_samples; }
    // The next samples, at most `most` of them; none at the end. False with
    // the reason (and the byte offset) at a value no sample gives.
    bool Read(std::size_t most, std::vector<int>* block, std::string* error);
    // The samples from index `from` up to `to` (or the file's end), read on
    // from where the reader stands, a block at a time to `take` with the
    // index of the block's first sample. False when a block cannot be read
    // (with the reason) or when `take` is.
    bool ReadStretch(std::size_t from, std::size_t to,
                     const std::function<bool(std::size_t first, const std::vector<int>& block)>& take,
                     std::string* error);

private:
    std::string m_path;
    recording_fs::Descriptor m_file;
    std::size_t m_samples = 0;
    std::size_t m_read = 0; // samples read so far
    std::vector<unsigned char> m_bytes;
};

// A recording followed while it is being written, as `tail -F` follows a
// file: a regular file that grows, or a named pipe that the program
// records into (its end is the recording's end). A file started anew under
// its name (SaveAs onto it empties it) is followed from its start; a
// deleted one is waited for.
class PcmFollower {
public:
    // What became of the file at its name.
    enum class Change {
        None,
        StartedAnew, // emptied or rewritten, or another file took the name
        Deleted      // nothing at the name: waited for
    };

    PcmFollower() = default;
    PcmFollower(const PcmFollower&) = delete;
    PcmFollower& operator=(const PcmFollower&) = delete;

    // A pipe's open waits for its writer; a signal ends the wait (false,
    // with the reason).
    bool Open(const std::string& path, std::string* error);
    // The samples that came since the last call, none when none did; waits
    // at most waitMs for them. False with the reason at a value no sample
    // gives or a failed read.
    bool Read(int waitMs, std::vector<int>* block, std::string* error);
    // What the last Read found besides its samples: after StartedAnew the
    // samples are the new recording's, from its start.
    Change LastChange() const { return m_change; }
    // A pipe's writer closed it: nothing more will come.
    bool Ended() const { return m_ended; }

private:
    long long ReadMore();
    long long ReadFile(int waitMs);
    bool LeaveHalfSample();
    bool StillTheRecording();
    void StartAgain();
    void KeepHead();

    std::string m_path;
    recording_fs::Descriptor m_file;
    recording_fs::Kind m_kind = recording_fs::Kind::Other;
    bool m_ended = false;
    Change m_change = Change::None;
    std::size_t m_offset = 0; // bytes turned into samples so far
    std::vector<unsigned char> m_bytes;
    // The file's first bytes as they were read, to tell a file rewritten
    // from its start past what was read from one that grew.
    std::vector<unsigned char> m_head, m_headNow;
};

// The samples of the recording at the path; false with a one-line reason
// that names the file (and, for a value no sample gives, its byte offset).
bool LoadRecording(const std::string& path, std::vector<int>* samples, std::string* error);

#endif // RECORDING_PCMFILE_H
