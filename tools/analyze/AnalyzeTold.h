// What pennant-analyze tells on standard error, and the check that what it
// printed reached standard output.
#ifndef TOOLS_ANALYZETOLD_H
#define TOOLS_ANALYZETOLD_H

#include <string>

// A progress line, drawn over the one before; a line told, or the end of
// the work, clears it.
void ShowProgress(const std::string& line);
void ClearProgress();
// A line of its own on standard error: "pennant-analyze: what".
void Say(const std::string& what);
// Says why, and is false.
bool Fail(const std::string& why);
// "cannot write PATH: " and the system's reason.
std::string CannotWrite(const std::string& path);
// What was printed reached standard output; false, told, when it did not
// (a full disk, say).
bool StandardOutputWritten();

#endif // TOOLS_ANALYZETOLD_H
