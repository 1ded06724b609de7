// An output written whole or not at all. It is written under a name of its
// own, made anew in the same folder (so no file of the user's is touched by
// it), put on the disk, and only then takes the output's name, at once: a
// viewer that reloads the output never sees half of one, and a write that
// fails, or one given up, leaves the old output or none, and nothing else.
// A device or a pipe named for it is written in place, and so is the file
// that standard output goes to; a symbolic link at its name stays, and the
// file it leads to is replaced.
#ifndef TOOLS_WHOLEFILE_H
#define TOOLS_WHOLEFILE_H

#include <functional>
#include <string>

class WholeFile {
public:
    WholeFile() = default;
    // What was written and not committed is removed.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Makes the file the output is written to until it is whole; false
    // with "cannot write PATH: reason".
    bool Begin(const std::string& path, std::string* why);
    const std::string& Written() const { return m_written; }
    // A device, a pipe or a folder at the name, or standard output's file:
    // written there, not replaced.
    bool InPlace() const { return m_inPlace; }
    // What was written there, closed by its writer, takes the output's
    // name; false with "cannot write PATH: reason", and removed.
    bool Commit(std::string* why);
    // What was written is removed.
    void GiveUp();

private:
    std::string m_path;
    std::string m_target; // the file replaced: where a symbolic link at the name leads
    std::string m_written;
    bool m_inPlace = false;
};

// `write` makes the whole file at the path it is given, false with the
// reason; the reason comes back as "cannot write PATH: reason".
bool WriteWhole(const std::string& path, const std::function<bool(const std::string&, std::string*)>& write,
                std::string* why);
// The text as the whole file at `path`.
bool WriteTextWhole(const std::string& path, const std::string& text, std::string* why);

#endif // TOOLS_WHOLEFILE_H
