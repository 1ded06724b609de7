// The heart rate of a recording's good signal, counted as a heart-rate
// meter and a Holter report count it: every beat, premature ones and the
// pauses after them too, over the time between the beats. Only an interval
// between two runs (across poor or clipped signal) is not counted. The
// variability (HeartRateVariability.h) keeps its normal-to-normal rule.
#ifndef ANALYSIS_HEARTRATE_H
#define ANALYSIS_HEARTRATE_H

#include "BeatRuns.h"

#include <cstddef>

// The heart rate's extremes are over this many intervals in a row.
constexpr std::size_t kRateWindowBeats = 10;

// The rate over kRateWindowBeats intervals in a row, and where they begin.
struct RateWindow {
    double bpm = 0.0;
    double at = 0.0; // s from the recording's start: the first of its beats
};

struct HeartRate {
    double mean = 0.0;         // beats a minute: the intervals over their time; 0 without one
    std::size_t intervals = 0; // counted
    // The slowest and the fastest windows of kRateWindowBeats intervals in
    // one run; without a run that long, `windowed` is false.
    bool windowed = false;
    RateWindow lowest, highest;
};

// `runs` in samples from the recording's start, at `rate` a second.
HeartRate HeartRateOf(const BeatRuns& runs, double rate);

#endif // ANALYSIS_HEARTRATE_H
