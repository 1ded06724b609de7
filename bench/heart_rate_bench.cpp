// The heart rate pennant-analyze gives each labelled record (NAME.pcm with
// NAME-beats.csv beside it, as the MIT-BIH copies are) against the labels'
// own: every labelled beat (a flutter wave is none) over the record's
// duration, and the labelled beats over the same good windows the printed
// rate is of; its 10-beat extremes and its pauses beside the labels' in
// those windows. One Markdown row a record.
#include "Ec57.h"
#include "FigureLines.h"
#include "HeartFigures.h"
#include "PcmFile.h"
#include "SignalQuality.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 480.0;
constexpr std::size_t kBlock = 4096;

std::string Extremes(const HeartRate& heart)
{
    if (!heart.windowed)
        return "none";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f to %.1f", heart.lowest.bpm, heart.highest.bpm);
    return text;
}

std::string Pauses(const std::vector<Pause>& pauses)
{
    double longest = 0.0;
    for (const Pause& pause : pauses)
        longest = std::max(longest, pause.seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%zu, %.2f s", pauses.size(), longest);
    return pauses.empty() ? "0" : text;
}

bool Measure(const std::filesystem::path& recording, std::string* why)
{
    const std::string name = recording.stem().string();
    Reference reference;
    std::vector<int> samples;
    if (!LoadReference(recording.parent_path().string(), name, &reference, why) ||
        !LoadRecording(recording.string(), &samples, why))
        return false;
    SignalQuality quality(kRate);
    for (std::size_t i = 0; i < samples.size(); i += kBlock)
        quality.Add(samples.data() + i, std::min(kBlock, samples.size() - i));
    quality.Finish();
    const HeartFigures heart = HeartFiguresOf(quality, kRate);
    const BeatRuns labelled = quality.GoodRuns(reference.beats);
    const HeartRate truth = HeartRateOf(labelled, kRate);
    const double labels = 60.0 * static_cast<double>(reference.beats.size()) * kRate / static_cast<double>(samples.size());
    if (heart.noRate != NoRate::None) {
        std::printf("| %s | %.1f | %.1f | not measurable: %s | | | | | |\n", name.c_str(), labels, truth.mean,
                    WhyNoRate(heart).c_str());
        return true;
    }
    std::printf("| %s | %.1f | %.1f | %.1f | %+.1f | %s | %s | %s | %s |\n", name.c_str(), labels, truth.mean,
                heart.rate.mean, heart.rate.mean - labels, Extremes(heart.rate).c_str(), Extremes(truth).c_str(),
                Pauses(heart.pauses).c_str(), Pauses(PausesOf(labelled, kRate)).c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RECORD.pcm...\n", argv[0]);
        return 2;
    }
    std::printf("| record | labels' bpm | labels' bpm in good windows | printed bpm | printed - labels' | 10-beat "
                "windows | labels' 10-beat windows | pauses, longest | labels' pauses |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    for (int a = 1; a < argc; ++a) {
        std::string why;
        if (!Measure(argv[a], &why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
    }
    return 0;
}
