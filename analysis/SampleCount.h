// A time as a count of samples, for the detectors' time constants: at
// least one, so that a very low rate still has a window of some length.
#ifndef ANALYSIS_SAMPLECOUNT_H
#define ANALYSIS_SAMPLECOUNT_H

#include <algorithm>
#include <cmath>
#include <cstddef>

inline std::size_t Samples(double seconds, double rate)
{
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(seconds * rate)));
}

#endif // ANALYSIS_SAMPLECOUNT_H
