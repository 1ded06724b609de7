// The stretch of a recording that every figure and output is of, when the
// recording began, and the stretch's picture and report.
#ifndef TOOLS_ANALYZESTRETCH_H
#define TOOLS_ANALYZESTRETCH_H

#include "AnalyzeOptions.h"
#include "FigureLines.h"
#include "RecordingPicture.h"
#include "SignalQuality.h"

#include <cstddef>
#include <string>
#include <vector>

// The samples every figure and output is of: the whole recording, or
// --from to --to.
struct Stretch {
    std::size_t from = 0; // the first sample
    std::size_t to = 0;   // one past the last
};

// When the recording began: --start, else its file's last change (when its
// last sample came) less its duration, and then `estimated`.
bool StartOf(const Options& options, const std::string& file, std::size_t samples, double* start, bool* estimated,
             std::string* why);

// The picture as the options ask for it, of the stretch.
PictureSettings PictureAsAsked(const Options& options, const Stretch& stretch);

// The stretch the options ask for, checked before any figure is printed.
bool StretchOf(const Options& options, std::size_t samples, Stretch* stretch, std::string* why);

// Where the figures are from, when that is not the whole recording.
void AddStretchLine(const Stretch& stretch, std::size_t samples, const Options& options, Lines* lines);

bool WritePicture(const PictureTrace& trace, const SignalQuality& quality,
                  const PictureSettings& picture, const std::string& path, std::string* why);

#endif // TOOLS_ANALYZESTRETCH_H
