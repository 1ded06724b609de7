#include "HeartFigures.h"

#include <algorithm>

std::vector<Pause> PausesOf(const BeatRuns& runs, double rate)
{
    std::vector<Pause> pauses;
    for (const std::vector<double>& beats : runs)
        for (std::size_t i = 1; i < beats.size(); ++i)
            if (beats[i] - beats[i - 1] >= kPauseSeconds * rate)
                pauses.push_back({beats[i - 1] / rate, (beats[i] - beats[i - 1]) / rate});
    return pauses;
}

HeartFigures HeartFiguresOf(const SignalQuality& quality, double rate)
{
    HeartFigures figures;
    figures.beats = quality.Beats().size();
    const std::vector<QualityWindow>& windows = quality.Windows();
    figures.windows = windows.size();
    figures.good = quality.GoodWindows();
    for (const QualityWindow& window : windows) {
        const double seconds = static_cast<double>(window.to - window.from) / rate;
        figures.allSeconds += seconds;
        figures.goodSeconds += window.Good() ? seconds : 0.0;
    }
    if (windows.empty())
        return figures;
    const bool noQrs = std::all_of(windows.begin(), windows.end(),
                                   [](const QualityWindow& w) { return w.Judged() == Verdict::NoQrs; });
    if (noQrs) {
        figures.noRate = NoRate::NoQrs;
        return figures;
    }
    if (figures.good == 0) {
        figures.noRate = NoRate::AllPoor;
        return figures;
    }
    if (figures.goodSeconds < kLeastGoodShare * figures.allSeconds && figures.goodSeconds < kEnoughGoodSeconds) {
        figures.noRate = NoRate::TooLittleGood;
        return figures;
    }
    const BeatRuns runs = quality.GoodRuns();
    figures.rate = HeartRateOf(runs, rate);
    figures.noRate = figures.rate.mean > 0 ? NoRate::None : NoRate::NoIntervals;
    figures.pauses = PausesOf(runs, rate);
    figures.variability = HeartRateVariabilityOf(runs, rate);
    figures.variabilityGiven =
        figures.variability.intervals >= 2 && figures.variability.seconds >= kShortestVariabilitySeconds;
    return figures;
}
