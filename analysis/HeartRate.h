// The heart rate of a recording's good signal.
#ifndef ANALYSIS_HEARTRATE_H
#define ANALYSIS_HEARTRATE_H

#include "BeatRuns.h"

#include <cstddef>

// The heart rate's extremes are over this many intervals.
constexpr std::size_t kRateWindowBeats = 10;

// Beats a minute from the intervals of all runs that RateIntervalsOf
// counts (normal-to-normal ones, and a premature beat's pair as two, so
// that a missed beat's double interval does not enter): their mean, and
// the lowest and highest over 10 that follow each other; zeros without
// one.
struct HeartRate {
    double mean = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
};

HeartRate HeartRateOf(const BeatRuns& runs, double rate);

#endif // ANALYSIS_HEARTRATE_H
