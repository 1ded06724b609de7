#include "PacingSpikes.h"

#include "SampleCount.h"

#include <algorithm>
#include <cmath>

namespace {

// The header's figures: two samples at 480 a second, 2 mV at 100 counts a mV.
constexpr double kSpikeSeconds = 2.0 / 480.0, kSpikeCounts = 200.0;

} // namespace

PacingSpikes::PacingSpikes(double rate) : m_longest(Samples(kSpikeSeconds, rate)) {}

// A run of up to m_longest samples just before the newest that stands out,
// one way, from the sample before it and the newest is a spike. A run ends
// with a step back of more than the spike's height.
bool PacingSpikes::Take(double sample, double* spikeless)
{
    m_held.push_back(sample);
    const std::size_t n = m_held.size();
    if (n >= 3 && std::fabs(m_held[n - 2] - m_held[n - 1]) > kSpikeCounts) {
        for (std::size_t length = 1; length <= m_longest && length + 2 <= n; ++length) {
            const double before = m_held[n - length - 2], after = m_held[n - 1];
            bool up = true, down = true;
            for (std::size_t k = n - length - 1; k < n - 1; ++k) {
                up = up && m_held[k] - std::max(before, after) > kSpikeCounts;
                down = down && std::min(before, after) - m_held[k] > kSpikeCounts;
            }
            if (!up && !down)
                continue;
            for (std::size_t k = 1; k <= length; ++k)
                m_held[n - length - 2 + k] =
                    before + (after - before) * static_cast<double>(k) / static_cast<double>(length + 1);
            break;
        }
    }
    if (n <= m_longest + 1)
        return false;
    *spikeless = m_held.front();
    m_held.erase(m_held.begin());
    return true;
}

std::vector<double> PacingSpikes::Rest()
{
    std::vector<double> rest;
    rest.swap(m_held);
    return rest;
}
