// A recording's levels: its lowest and highest sample, its mean, and how
// many samples show it clipped, at the ADC's ends or held flat below them
// (ClippedSamples.h).
#ifndef ANALYSIS_LEVELS_H
#define ANALYSIS_LEVELS_H

#include "ClippedSamples.h"

#include <cstddef>
#include <vector>

struct Levels {
    int minimum = 0;
    int maximum = 0;
    double mean = 0.0;
    std::size_t clipped = 0; // samples held at 0 or full scale, or flat below: the front end saturated
    std::size_t flat = 0;    // those of them held flat below the rails
    int flatLowest = 0, flatHighest = 0; // the levels they were held at
};

// The levels of samples that come a block at a time.
class LevelsAccumulator {
public:
    void Add(const int* samples, std::size_t count);
    Levels Result() const { return m_levels; }
    std::size_t Count() const { return m_count; }

private:
    // One clipped sample, held at `heldAt`.
    void CountClipped(int heldAt);

    Levels m_levels;
    ClippedSamples m_clipped;
    long long m_sum = 0;
    std::size_t m_count = 0;
};

Levels LevelsOf(const std::vector<int>& samples);

#endif // ANALYSIS_LEVELS_H
