// An output file that replaces the old one at once: a viewer that reloads
// it never sees half of one, and a write that fails leaves the old one or
// none. A device or a pipe named for it is written in place.
#ifndef TOOLS_WHOLEFILE_H
#define TOOLS_WHOLEFILE_H

#include <functional>
#include <string>

// `write` makes the file at the path it is given, false with the reason;
// the reason comes back as "cannot write PATH: reason".
bool WriteWhole(const std::string& path, const std::function<bool(const std::string&, std::string*)>& write,
                std::string* why);

#endif // TOOLS_WHOLEFILE_H
