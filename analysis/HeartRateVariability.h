// Heart-rate variability in the time domain, as the Task Force of the
// European Society of Cardiology and the North American Society of Pacing
// and Electrophysiology (1996) defines it, over normal-to-normal (NN)
// intervals: the intervals between beats, less each one more than 20 % from
// the median of its neighbours (an ectopic beat, or one missed or added)
// and those beside it.
#ifndef ANALYSIS_HEARTRATEVARIABILITY_H
#define ANALYSIS_HEARTRATEVARIABILITY_H

#include "BeatRuns.h"

#include <cstddef>
#include <vector>

// An NN interval, in samples, and whether the interval before it in its
// run is one too (so that the two follow each other).
struct NormalInterval {
    double samples = 0.0;
    bool followsNormal = false;
};

struct NormalIntervals {
    std::vector<NormalInterval> intervals;
    std::size_t leftOut = 0; // intervals that were not NN
};

// The neighbours of an interval are the five before it and the five after
// in its run. An interval next to one left out is left out too: a
// premature beat shortens one interval and lengthens the next, and either
// may stay within 20 % of the median while its beat is not a normal one.
// A run of one interval has no neighbours to judge it by and is left out.
NormalIntervals NormalIntervalsOf(const BeatRuns& runs);

// The intervals a heart rate is counted from: the NN intervals, and where
// a premature beat shortens one interval and its pause lengthens the next
// so that the two together are as long as the pairs around them, the pair
// as two intervals of half its length (bigeminy has no NN interval, but
// its beats still come at a rate). A missed beat's double interval has no
// short one before it and is left out, as is a false beat's pair of short
// ones.
std::vector<NormalInterval> RateIntervalsOf(const BeatRuns& runs);

struct HeartRateVariability {
    double sdnn = 0.0;  // ms: the sample standard deviation of the NN intervals
    double rmssd = 0.0; // ms: the root mean square of successive NN differences
    double pnn50 = 0.0; // %: the successive NN differences above 50 ms
    // ms: the Poincaré plot's spread across and along its line of identity,
    // as Brennan, Palaniswami and Kamen (2001) have them from the standard
    // deviation of the successive differences (SDSD): SD1^2 = SDSD^2 / 2,
    // SD2^2 = 2 SDNN^2 - SDSD^2 / 2.
    double sd1 = 0.0, sd2 = 0.0;
    std::size_t intervals = 0; // NN intervals
    double seconds = 0.0;      // the NN intervals' time together
    std::size_t leftOut = 0;   // intervals that were not NN
};

// The Task Force's shortest recording for these figures.
constexpr double kShortestVariabilitySeconds = 300.0;

// Successive differences are taken only between two NN intervals that
// follow each other.
HeartRateVariability HeartRateVariabilityOf(const BeatRuns& runs, double rate);

#endif // ANALYSIS_HEARTRATEVARIABILITY_H
