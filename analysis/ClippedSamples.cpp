#include "ClippedSamples.h"

#include "BoardLink.h"

void ClippedSamples::Add(const int* samples, std::size_t count, const std::function<void(std::size_t)>& clipped)
{
    for (std::size_t i = 0; i < count; ++i, ++m_count) {
        const int rail = samples[i] <= 0 ? 0 : samples[i] >= kAdcFullScale ? kAdcFullScale : -1;
        m_run = rail >= 0 && rail == m_rail ? m_run + 1 : rail >= 0 ? 1 : 0;
        m_rail = rail;
        if (m_run == kLeastClippedRun) {
            for (std::size_t k = kLeastClippedRun; k > 0; --k)
                clipped(m_count + 1 - k);
        } else if (m_run > kLeastClippedRun) {
            clipped(m_count);
        }
    }
}
