// What the good signal of a recording tells of its heart: the rate and its
// variability where the signal stands behind them, else why not. The tool's
// lines, its report and its summary's rows all come from these.
#ifndef ANALYSIS_HEARTFIGURES_H
#define ANALYSIS_HEARTFIGURES_H

#include "HeartRate.h"
#include "HeartRateVariability.h"
#include "SignalQuality.h"

#include <cstddef>
#include <vector>

// The heart rate needs good signal over half the recording, or over 5
// minutes: a few good windows do not stand for the rest.
constexpr double kLeastGoodShare = 0.5, kEnoughGoodSeconds = 300.0;

// Why there is no heart rate, the first that holds in this order.
enum class NoRate {
    None,          // there is one
    NoWindows,     // too short for a window
    NoQrs,         // no window holds a QRS
    AllPoor,       // no window is good
    TooLittleGood, // the good windows cover too little
    NoIntervals    // the good windows hold no two beats in a row
};

// A gap between two beats of good signal this long or longer is a pause.
constexpr double kPauseSeconds = 2.0;

struct Pause {
    double at = 0.0;      // the beat before the gap, in seconds from the recording's start
    double seconds = 0.0; // the gap
};

struct HeartFigures {
    std::size_t beats = 0;
    std::size_t windows = 0, good = 0;
    double goodSeconds = 0.0, allSeconds = 0.0;
    NoRate noRate = NoRate::NoWindows;
    HeartRate rate;
    std::vector<Pause> pauses; // in good signal, in order
    bool variabilityGiven = false; // at least 5 minutes of NN intervals
    HeartRateVariability variability;
};

// The gaps of kPauseSeconds or more between two beats of one run, `runs`
// in samples from the recording's start at `rate` a second.
std::vector<Pause> PausesOf(const BeatRuns& runs, double rate);

// The pauses are given where the rate is: a few good windows do not stand
// for the rest.
HeartFigures HeartFiguresOf(const SignalQuality& quality, double rate);

#endif // ANALYSIS_HEARTFIGURES_H
