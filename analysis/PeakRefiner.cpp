#include "PeakRefiner.h"

#include "Biquad.h"
#include "SampleCount.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kLightCutoff = 40.0;      // Hz
// Before and after the detector's time: the R peak lies before it.
constexpr double kReachBeforeSeconds = 0.100, kReachAfterSeconds = 0.050;
constexpr double kBaselineSeconds = 0.100; // either side, for the median level
constexpr double kSettleSeconds = 0.100;   // for the low-pass to forget where it starts
// The samples kept around a beat for its level cover where its peak is
// looked for.
static_assert(kReachBeforeSeconds <= kBaselineSeconds && kReachAfterSeconds <= kBaselineSeconds);

} // namespace

PeakRefiner::PeakRefiner(double rate, std::size_t history)
    : m_rate(rate), m_reachBefore(Samples(kReachBeforeSeconds, rate)),
      m_reachAfter(Samples(kReachAfterSeconds, rate)), m_baseline(Samples(kBaselineSeconds, rate)),
      m_settle(Samples(kSettleSeconds, rate)), m_samples(std::max(history, 2 * (m_baseline + m_settle) + 1))
{
}

void PeakRefiner::Add(const int* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        m_samples[m_count++] = samples[i];
}

// The stretch around a beat through the low-pass forwards and backwards, so
// that its peak is not delayed.
std::vector<double> PeakRefiner::Light(std::size_t from, std::size_t to) const
{
    const double cutoff = std::min(kLightCutoff, 0.45 * m_rate);
    std::vector<double> light;
    Biquad forwards(Biquad::Pass::Low, cutoff, m_rate), backwards(Biquad::Pass::Low, cutoff, m_rate);
    const double start = m_samples[from];
    for (std::size_t i = from; i <= to; ++i)
        light.push_back(forwards(m_samples[i] - start));
    for (std::size_t i = light.size(); i-- > 0;)
        light[i] = backwards(light[i]);
    return light;
}

double PeakRefiner::Refine(std::size_t beat) const
{
    const std::size_t oldest = m_count > m_samples.Capacity() ? m_count - m_samples.Capacity() : 0;
    if (beat < oldest + 1 || beat + 1 >= m_count)
        return static_cast<double>(beat);
    const std::size_t reach = m_baseline + m_settle;
    const std::size_t from = std::max(oldest, beat > reach ? beat - reach : 0);
    const std::size_t to = std::min(m_count - 1, beat + reach);
    const std::vector<double> light = Light(from, to);
    auto at = [&](std::size_t i) { return light[i - from]; };
    // The level around the QRS, from which its deflections are measured.
    std::vector<double> around;
    for (std::size_t i = std::max(from, beat > m_baseline ? beat - m_baseline : 0);
         i <= std::min(to, beat + m_baseline); ++i)
        around.push_back(at(i));
    const auto middle = around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2);
    std::nth_element(around.begin(), middle, around.end());
    const double level = *middle;
    // The deflection farthest from it, up or down: the QRS's polarity.
    // Strictly inside the stretch, so that the parabola has both neighbours.
    std::size_t peak = beat;
    for (std::size_t i = std::max(from + 1, beat > m_reachBefore ? beat - m_reachBefore : 0);
         i <= std::min(to - 1, beat + m_reachAfter); ++i)
        if (std::fabs(at(i) - level) > std::fabs(at(peak) - level))
            peak = i;
    const double before = at(peak - 1), here = at(peak), after = at(peak + 1);
    const double bend = before - 2.0 * here + after;
    const double offset = bend != 0.0 ? 0.5 * (before - after) / bend : 0.0;
    return static_cast<double>(peak) + std::clamp(offset, -0.5, 0.5);
}
