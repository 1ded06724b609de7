// The ports file's lines as set and unset change them, with no file in
// sight: the lines in, the lines out.
#ifndef TOOLS_PORTSFILELINES_H
#define TOOLS_PORTSFILELINES_H

#include <string>
#include <vector>

// Every line for Comm `number` goes; the first one is replaced by `line`
// (or `line` is appended when there was none), and all other lines, a
// comment or one the program cannot read among them, stay as they were
// and where they were. An empty `line` only takes the port's lines out.
std::vector<std::string> PortLinesChanged(const std::vector<std::string>& lines, int number,
                                          const std::string& line);

#endif // TOOLS_PORTSFILELINES_H
