// A recording's levels: its lowest and highest sample, its mean, and how
// many samples show it clipped at the ADC's ends (ClippedSamples.h).
#ifndef ANALYSIS_LEVELS_H
#define ANALYSIS_LEVELS_H

#include "ClippedSamples.h"

#include <cstddef>
#include <vector>

struct Levels {
    int minimum = 0;
    int maximum = 0;
    double mean = 0.0;
    std::size_t clipped = 0; // samples held at 0 or full scale: the front end saturated
};

// The levels of samples that come a block at a time.
class LevelsAccumulator {
public:
    void Add(const int* samples, std::size_t count);
    Levels Result() const { return m_levels; }
    std::size_t Count() const { return m_count; }

private:
    Levels m_levels;
    ClippedSamples m_clipped;
    long long m_sum = 0;
    std::size_t m_count = 0;
};

Levels LevelsOf(const std::vector<int>& samples);

#endif // ANALYSIS_LEVELS_H
