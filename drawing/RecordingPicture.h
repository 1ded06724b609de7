// A recording drawn for a lab report under a caption: time in seconds and
// volts on labelled axes over a light grid (a short stretch over ECG
// paper's), the detected beats marked along the top, the windows whose
// signal is too poor to count shaded. Drawn
// with cairo into a PNG file, so no display is needed.
#ifndef ANALYSIS_RECORDINGPICTURE_H
#define ANALYSIS_RECORDINGPICTURE_H

#include "BoardLink.h"
#include "SignalQuality.h"

#include <cstddef>
#include <string>
#include <vector>

struct PictureSettings {
    int width = 1600, height = 500;
    double rate = kBoardSampleRate; // samples a second
    double vref = kDefaultAdcReference; // volts at full scale
    std::size_t from = 0;    // the first sample drawn
    std::size_t to = 0;      // one past the last sample drawn
    std::string name;        // the recording's, for the caption
};

// The caption over the picture: the recording, the stretch, and the heart
// rate and signal quality of the windows the stretch touches, e.g.
// "rec.pcm, 60.0 to 70.0 s: heart rate 76.0 bpm, signal quality good in
// 2 of 2 windows".
std::string CaptionOf(const PictureSettings& settings, const SignalQuality& quality);

// Stretches up to this long are drawn on the time grid of ECG paper:
// 0.04 s minor and 0.2 s major lines, as at 25 mm a second.
constexpr double kPaperGridMostSeconds = 20.0;

// Where the picture puts things, for the settings given.
struct PictureLayout {
    int left, top, right, bottom; // the plot area, in pixels
    int CaptionRow() const { return top - 16; } // the caption's baseline
    // A row through the beats' marks, which stand 10 pixels tall along the
    // plot's top.
    int MarkRow() const { return top + 5; }
};

PictureLayout LayoutOf(const PictureSettings& settings);

// The pixel column of a sample in the picture.
int ColumnOf(const PictureSettings& settings, std::size_t sample);

// The trace as the picture draws it, gathered as the samples come: for each
// pixel column the lowest and the highest sample of its stretch (and the
// first of the next, which joins them), so that a picture of hours keeps
// no more than its columns.
class PictureTrace {
public:
    explicit PictureTrace(const PictureSettings& settings);
    // The samples from the recording's sample `first` on.
    void Add(std::size_t first, const int* samples, std::size_t count);

    struct Column {
        std::size_t first = 0, last = 0; // the samples it covers: [first, last)
        int low = 0, high = 0;
        bool seen = false;
    };
    const std::vector<Column>& Columns() const { return m_columns; }
    // The lowest and highest sample of the stretch drawn.
    int Low() const { return m_low; }
    int High() const { return m_high; }

private:
    std::vector<Column> m_columns;
    std::size_t m_from, m_to;
    std::size_t m_next = 0; // the first column that can still take a sample
    int m_low, m_high;
};

// The beats are marked and the windows of poor signal shaded. False, with
// the system's reason ("No space left on device"), when the file cannot be
// written; the caller names the file.
bool DrawRecording(const PictureTrace& trace, const SignalQuality& quality,
                   const PictureSettings& settings, const std::string& path, std::string* error);

#endif // ANALYSIS_RECORDINGPICTURE_H
