// What pennant-analyze asks of the platform, below one seam: whether
// standard error is a terminal that can show a progress line, a stop
// (Ctrl-C, or SIGTERM where there is one) that ends a wait, and when a
// file last changed, how one file replaces another, and how many cores the
// tool may use.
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
// reader of `to` sees the old file or the new, never half of one.
bool Replace(const std::string& from, const std::string& to, std::string* error);
// The cores this process may run on (taskset or a job object can give it
// fewer than the machine has); 1 at least.
unsigned UsableCores();

} // namespace tool_host

#endif // TOOLS_TOOLHOST_H
