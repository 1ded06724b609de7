// What pennant-analyze asks of the platform, below one seam: whether
// standard error is a terminal that can show a progress line, a stop
// (Ctrl-C, or SIGTERM where there is one) that ends a wait, when a file
// last changed, how a file is made anew, put on the disk and put in place
// of another, how the file system compares names and how a name reads as
// text, and how many cores the tool may use.
#ifndef TOOLS_TOOLHOST_H
#define TOOLS_TOOLHOST_H

#include <string>

namespace tool_host {

// A file-size limit (ulimit -f, a quota) that a write reaches makes that
// write fail, which the tool tells, instead of ending the tool.
void FileLimitsFailWrites();
// A terminal that takes the line's control sequences (a Windows console is
// asked to).
bool ErrorIsTerminal();
// The handler runs once per stop, and a wait for a pipe's writer or for
// data ends with it.
void OnStop(void (*handler)(int));
// Seconds since 1970 UTC; false with the reason.
bool LastChange(const std::string& path, double* seconds, std::string* error);
// The file at `from` takes the place of the one at `to` at once, so that a
// reader of `to` sees the old file or the new, never half of one; false
// with the system's reason.
bool Replace(const std::string& from, const std::string& to, std::string* error);
// An empty file made at `path` only when no file is there, for the tool
// alone to write; false with the system's reason, and `taken` when a file
// of that name was there.
bool CreateNew(const std::string& path, bool* taken, std::string* error);
// A file made by CreateNew and written, ready to take an output's name: the
// mode a new file of the user's gets (the umask applies), and its bytes on
// the disk, not only in the system's cache; false with the system's reason.
bool Settle(const std::string& path, std::string* error);
// Which file the name leads to, its links followed: the same for two names
// of one file (a hard link, a symbolic one). False when there is none.
bool FileIdentity(const std::string& path, std::string* identity);
// The file at the name is the one standard output or standard error
// writes to (/dev/stdout, say).
bool IsStandardStream(const std::string& path);
// Two names that give the same key name the same file in one folder: as
// they are, or without case on Windows.
std::string NameKey(const std::string& name);
// A file's name as UTF-8 text, for a page: a name's bytes on Linux (any
// that are not UTF-8 shown as U+FFFD), the code page's on Windows.
std::string NameText(const std::string& name);
// The cores this process may run on (taskset or a job object can give it
// fewer than the machine has); 1 at least.
unsigned UsableCores();

} // namespace tool_host

#endif // TOOLS_TOOLHOST_H
