// A recording in the program's own format, for the simulated board to play.
#ifndef TOOLS_BOARDRECORDING_H
#define TOOLS_BOARDRECORDING_H

#include <string>
#include <vector>

// The samples of the recording at the path; false with a one-line reason
// that names the file (and, for a value no sample gives, its byte offset).
bool LoadRecording(const std::string& path, std::vector<int>* samples, std::string* error);

#endif // TOOLS_BOARDRECORDING_H
