#include "AnalyzeStretch.h"

#include "ToolHost.h"
#include "WholeFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

// When the recording began: --start, else its file's last change (when its
// last sample came) less its duration, and then `estimated`.
bool StartOf(const Options& options, const std::string& file, std::size_t samples, double* start, bool* estimated,
             std::string* why)
{
    *start = options.start;
    *estimated = options.start < 0;
    if (*estimated && !tool_host::LastChange(file, start, why))
        return false;
    if (*estimated)
        *start -= samples / options.rate;
    return true;
}

// The picture as the options ask for it, of the stretch.
PictureSettings PictureAsAsked(const Options& options, const Stretch& stretch)
{
    PictureSettings picture;
    picture.width = options.width;
    picture.height = options.height;
    picture.rate = options.rate;
    picture.vref = options.vref;
    picture.name = tool_host::NameText(std::filesystem::path(options.file).filename().string());
    picture.from = stretch.from;
    picture.to = stretch.to;
    return picture;
}

// The stretch the options ask for, checked before any figure is printed.
bool StretchOf(const Options& options, std::size_t samples, Stretch* stretch, std::string* why)
{
    const double duration = samples / options.rate;
    const double from = options.from < 0 ? 0.0 : options.from;
    const double to = options.to < 0 ? duration : options.to;
    if (from >= duration || to > duration + 1e-9 || from >= to) {
        *why = "--from and --to must lie in the recording (0 to " + std::to_string(duration) + " s), --from before --to";
        return false;
    }
    stretch->from = static_cast<std::size_t>(std::lround(from * options.rate));
    stretch->to = std::min(samples, static_cast<std::size_t>(std::lround(to * options.rate)));
    const bool drawn = !options.png.empty() || !options.edf.empty();
    if (stretch->to <= stretch->from + (drawn ? 1 : 0)) {
        *why = drawn ? "--from and --to leave fewer than two samples to draw" : "--from and --to leave no sample";
        return false;
    }
    return true;
}

// Where the figures are from, when that is not the whole recording.
void AddStretchLine(const Stretch& stretch, std::size_t samples, const Options& options, Lines* lines)
{
    char text[128];
    std::snprintf(text, sizeof text, "stretch: %.3f s to %.3f s of %.3f s", stretch.from / options.rate,
                  stretch.to / options.rate, samples / options.rate);
    if (options.from >= 0 || options.to >= 0)
        lines->push_back(text);
}

bool WritePicture(const PictureTrace& trace, const SignalQuality& quality,
                  const PictureSettings& picture, const std::string& path, std::string* why)
{
    return WriteWhole(
        path,
        [&](const std::string& written, std::string* error) {
            return DrawRecording(trace, quality, picture, written, error);
        },
        why);
}
