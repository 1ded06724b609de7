// Reading a recording back: the program writes it sample by sample
// (PcmSample.h); the simulated board plays it and pennant-analyze reads it.
#ifndef WIRE_PCMFILE_H
#define WIRE_PCMFILE_H

#include <string>
#include <vector>

// The samples of the recording at the path; false with a one-line reason
// that names the file (and, for a value no sample gives, its byte offset).
bool LoadRecording(const std::string& path, std::vector<int>* samples, std::string* error);

#endif // WIRE_PCMFILE_H
