#include "ReviewFigures.h"

#include "ClippedSamples.h"
#include "RecordingFigures.h"
#include "ReviewRecording.h"

#include <algorithm>
#include <cmath>

namespace {

// The recording's reader hands the tool blocks of this many samples, cut
// from the file's start: the figures are fed alike.
constexpr std::size_t kReaderBlock = std::size_t(1) << 16;

Options OptionsFor(const ReviewRecording& recording)
{
    Options options;
    options.rate = recording.Rate();
    options.file = recording.Path();
    return options;
}

// The samples of the stretch into the figures, and each block to `alsoTo`
// when there is one; false when stopped.
bool Feed(const ReviewRecording& recording, const Stretch& stretch, RecordingFigures& figures,
          const ReviewGoingOn& goingOn, const std::function<void(const std::vector<int>&)>& alsoTo)
{
    std::vector<int> block;
    for (std::size_t first = stretch.from; first < stretch.to;) {
        const std::size_t end = std::min(stretch.to, (first / kReaderBlock + 1) * kReaderBlock);
        block.resize(end - first);
        for (std::size_t i = first; i < end; ++i)
            block[i - first] = recording.Sample(i);
        figures.Add(block);
        if (alsoTo)
            alsoTo(block);
        first = end;
        if (!goingOn(static_cast<double>(first - stretch.from) / (stretch.to - stretch.from)))
            return false;
    }
    return true;
}

// The samples into spans of neighbours. A flat top is told only once it is
// held again, after the samples told since.
std::vector<SampleSpan> Joined(std::vector<std::size_t> samples)
{
    std::sort(samples.begin(), samples.end());
    std::vector<SampleSpan> spans;
    for (const std::size_t sample : samples) {
        if (!spans.empty() && spans.back().to >= sample)
            spans.back().to = sample + 1;
        else
            spans.push_back({sample, sample + 1});
    }
    return spans;
}

void TakeMarks(const RecordingFigures& figures, double rate, ReviewFindings* findings)
{
    findings->beats = figures.quality.Beats();
    for (const QualityWindow& window : figures.quality.Windows())
        if (!window.Good())
            findings->poor.push_back({window.from, window.to});
    for (const Pause& pause : figures.heart.pauses) {
        const auto from = static_cast<std::size_t>(std::lround(pause.at * rate));
        findings->pauses.push_back({from, from + static_cast<std::size_t>(std::lround(pause.seconds * rate))});
    }
}

} // namespace

std::optional<ReviewFindings> AnalyseWhole(const ReviewRecording& recording, const ReviewGoingOn& goingOn)
{
    const Options options = OptionsFor(recording);
    const Stretch whole{0, recording.Samples()};
    RecordingFigures figures(options.rate);
    ReviewFindings findings;
    // The signal quality's own count of them is by window.
    ClippedSamples clipping;
    std::vector<std::size_t> clipped;
    const auto clippedToo = [&](const std::vector<int>& block) {
        clipping.Add(block.data(), block.size(), [&](std::size_t sample) { clipped.push_back(sample); });
    };
    if (!Feed(recording, whole, figures, goingOn, clippedToo))
        return std::nullopt;
    figures.Finish(options, &findings.lines);
    TakeMarks(figures, options.rate, &findings);
    findings.clipped = Joined(std::move(clipped));
    return findings;
}

std::optional<std::vector<std::string>> StretchLines(const ReviewRecording& recording, double from, double to,
                                                     const ReviewGoingOn& goingOn)
{
    Options options = OptionsFor(recording);
    options.from = from;
    options.to = to;
    Stretch stretch;
    std::string why;
    if (!StretchOf(options, recording.Samples(), &stretch, &why))
        return std::vector<std::string>{why};
    RecordingFigures figures(options.rate, stretch.from);
    if (!Feed(recording, stretch, figures, goingOn, nullptr))
        return std::nullopt;
    Lines lines;
    AddStretchLine(stretch, recording.Samples(), options, &lines);
    figures.Finish(options, &lines);
    return lines;
}
