// A recording's levels: its lowest and highest sample, its mean, and how
// many samples lie at the ADC's ends.
#ifndef ANALYSIS_LEVELS_H
#define ANALYSIS_LEVELS_H

#include <cstddef>
#include <vector>

struct Levels {
    int minimum = 0;
    int maximum = 0;
    double mean = 0.0;
    std::size_t clipped = 0; // samples at 0 or full scale: the front end saturated
};

// The levels of samples that come a block at a time.
class LevelsAccumulator {
public:
    void Add(const int* samples, std::size_t count);
    Levels Result() const { return m_levels; }
    std::size_t Count() const { return m_count; }

private:
    Levels m_levels;
    long long m_sum = 0;
    std::size_t m_count = 0;
};

Levels LevelsOf(const std::vector<int>& samples);

#endif // ANALYSIS_LEVELS_H
