#include "PeakRefiner.h"

#include "Biquad.h"
#include "PacingSpikes.h"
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
// The usual QRS's shape covers its deflections either side of where it is
// laid (60 ms, the most a narrow QRS reaches from its R peak), and a beat
// laid on it is timed at its own extreme this near the deflection the
// usual QRS is timed at.
constexpr double kShapeHalfSeconds = 0.060, kSnapSeconds = 0.008;
static_assert(kReachBeforeSeconds + kShapeHalfSeconds <= kBaselineSeconds + kSettleSeconds);

// The deflection farthest from the level, up or down, in [first, last] of
// `deviations`.
std::size_t Farthest(const std::vector<double>& deviations, std::size_t first, std::size_t last)
{
    std::size_t peak = first;
    for (std::size_t i = first; i <= last; ++i)
        if (std::fabs(deviations[i]) > std::fabs(deviations[peak]))
            peak = i;
    return peak;
}

} // namespace

PeakRefiner::PeakRefiner(double rate, std::size_t history)
    : m_rate(rate), m_reachBefore(Samples(kReachBeforeSeconds, rate)),
      m_reachAfter(Samples(kReachAfterSeconds, rate)), m_baseline(Samples(kBaselineSeconds, rate)),
      m_settle(Samples(kSettleSeconds, rate)), m_snap(Samples(kSnapSeconds, rate)),
      m_usual(Samples(kShapeHalfSeconds, rate)), m_samples(std::max(history, 2 * (m_baseline + m_settle) + 1))
{
}

void PeakRefiner::Add(const int* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        m_samples[m_count++] = samples[i];
}

// The stretch around a beat without a pacemaker's spikes, through the
// low-pass forwards and backwards, so that its peak is not delayed, less
// its level around the beat (at `beat` in the stretch).
std::vector<double> PeakRefiner::Deviations(std::size_t from, std::size_t to, std::size_t beat) const
{
    std::vector<double> light;
    PacingSpikes spikes(m_rate);
    double spikeless = 0.0;
    for (std::size_t i = from; i <= to; ++i)
        if (spikes.Take(m_samples[i], &spikeless))
            light.push_back(spikeless);
    for (double sample : spikes.Rest())
        light.push_back(sample);
    const double cutoff = std::min(kLightCutoff, 0.45 * m_rate);
    Biquad forwards(Biquad::Pass::Low, cutoff, m_rate), backwards(Biquad::Pass::Low, cutoff, m_rate);
    const double start = light.front();
    for (double& v : light)
        v = forwards(v - start);
    for (std::size_t i = light.size(); i-- > 0;)
        light[i] = backwards(light[i]);
    // The level around the QRS, from which its deflections are measured.
    std::vector<double> around(light.begin() + static_cast<std::ptrdiff_t>(beat > m_baseline ? beat - m_baseline : 0),
                               light.begin() + static_cast<std::ptrdiff_t>(std::min(light.size(), beat + m_baseline + 1)));
    const auto middle = around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2);
    std::nth_element(around.begin(), middle, around.end());
    const double level = *middle;
    for (double& v : light)
        v -= level;
    return light;
}

double PeakRefiner::Refine(std::size_t beat)
{
    const std::size_t oldest = m_count > m_samples.Capacity() ? m_count - m_samples.Capacity() : 0;
    if (beat < oldest + 1 || beat + 1 >= m_count)
        return static_cast<double>(beat);
    const std::size_t reach = m_baseline + m_settle;
    const std::size_t from = std::max(oldest, beat > reach ? beat - reach : 0);
    const std::size_t to = std::min(m_count - 1, beat + reach);
    const std::vector<double> deviations = Deviations(from, to, beat - from);
    // Strictly inside the stretch, so that the parabola has both neighbours.
    const std::size_t at = beat - from, last = deviations.size() - 2;
    const std::size_t first = std::max<std::size_t>(1, at > m_reachBefore ? at - m_reachBefore : 0);
    const std::size_t own = Farthest(deviations, first, std::min(last, at + m_reachAfter));
    const std::optional<std::size_t> usual = m_usual.Time(deviations, first, std::min(last, at + m_reachAfter), own);
    const std::size_t peak = usual && *usual >= first && *usual <= last
                                 ? Farthest(deviations, std::max(first, *usual - std::min(*usual, m_snap)),
                                            std::min(last, *usual + m_snap))
                                 : own;
    const double before = deviations[peak - 1], here = deviations[peak], after = deviations[peak + 1];
    const double bend = before - 2.0 * here + after;
    const double offset = bend != 0.0 ? 0.5 * (before - after) / bend : 0.0;
    return static_cast<double>(from + peak) + std::clamp(offset, -0.5, 0.5);
}
