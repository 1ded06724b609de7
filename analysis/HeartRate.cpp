#include "HeartRate.h"

HeartRate HeartRateOf(const BeatRuns& runs, double rate)
{
    HeartRate heart;
    double samples = 0.0;
    for (const std::vector<double>& beats : runs) {
        if (beats.size() < 2)
            continue;
        heart.intervals += beats.size() - 1;
        samples += beats.back() - beats.front();
        for (std::size_t i = 0; i + kRateWindowBeats < beats.size(); ++i) {
            const double bpm = 60.0 * static_cast<double>(kRateWindowBeats) * rate /
                               (beats[i + kRateWindowBeats] - beats[i]);
            const RateWindow window{bpm, beats[i] / rate};
            if (!heart.windowed || bpm < heart.lowest.bpm)
                heart.lowest = window;
            if (!heart.windowed || bpm > heart.highest.bpm)
                heart.highest = window;
            heart.windowed = true;
        }
    }
    if (heart.intervals > 0)
        heart.mean = 60.0 * static_cast<double>(heart.intervals) * rate / samples;
    return heart;
}
