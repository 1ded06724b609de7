#include "Levels.h"

#include "BoardLink.h"

#include <algorithm>

void LevelsAccumulator::Add(const int* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        m_levels.minimum = m_count == 0 ? samples[i] : std::min(m_levels.minimum, samples[i]);
        m_levels.maximum = m_count == 0 ? samples[i] : std::max(m_levels.maximum, samples[i]);
        m_sum += samples[i];
        ++m_count;
    }
    m_clipped.Add(samples, count, [this](std::size_t) { CountClipped(m_clipped.HeldAt()); });
    m_levels.mean = m_count == 0 ? 0.0 : static_cast<double>(m_sum) / static_cast<double>(m_count);
}

void LevelsAccumulator::CountClipped(int heldAt)
{
    ++m_levels.clipped;
    if (heldAt <= 0 || heldAt >= kAdcFullScale)
        return;
    m_levels.flatLowest = m_levels.flat == 0 ? heldAt : std::min(m_levels.flatLowest, heldAt);
    m_levels.flatHighest = m_levels.flat == 0 ? heldAt : std::max(m_levels.flatHighest, heldAt);
    ++m_levels.flat;
}

Levels LevelsOf(const std::vector<int>& samples)
{
    LevelsAccumulator levels;
    levels.Add(samples.data(), samples.size());
    return levels.Result();
}
