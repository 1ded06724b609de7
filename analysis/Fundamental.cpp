#include "Fundamental.h"

#include <algorithm>
#include <cmath>

namespace {

// The paper's absolute threshold (its section IV.D).
constexpr double kAbsoluteThreshold = 0.1;
// The shortest period looked for, in samples: two make a period.
constexpr std::size_t kShortestLag = 2;
// How far under white noise's d' a dip must lie, in the spread of that d'
// for the samples there are: d(tau) of white noise averages N - tau squared
// differences, each of relative variance 2, neighbours correlated.
constexpr double kNoiseSpreads = 6.0;
constexpr double kNoiseVariance = 3.0;

// Step 3: d'(tau) = d(tau) / ((1/tau) sum of d(1..tau)), d'(0) = 1.
std::vector<double> CumulativeMeanNormalised(const std::vector<double>& d)
{
    std::vector<double> normalised(d.size(), 1.0);
    double sum = 0.0;
    for (std::size_t tau = 1; tau < d.size(); ++tau) {
        sum += d[tau];
        normalised[tau] = sum > 0 ? d[tau] * static_cast<double>(tau) / sum : 1.0;
    }
    return normalised;
}

// Step 4: the first lag whose dip goes under the threshold, at the dip's
// bottom; else the deepest dip.
std::size_t DipOf(const std::vector<double>& normalised)
{
    const std::size_t last = normalised.size() - 1;
    for (std::size_t tau = kShortestLag; tau < last; ++tau) {
        if (normalised[tau] >= kAbsoluteThreshold)
            continue;
        while (tau + 1 < last && normalised[tau + 1] < normalised[tau])
            ++tau;
        return tau;
    }
    return static_cast<std::size_t>(
        std::min_element(normalised.begin() + kShortestLag, normalised.begin() + last) - normalised.begin());
}

} // namespace

Fundamental FundamentalOf(const std::vector<double>& difference, std::size_t samples, double rate)
{
    Fundamental fundamental;
    // A flat signal differs from itself at no lag.
    if (difference.size() < kShortestLag + 2 || *std::max_element(difference.begin(), difference.end()) <= 0)
        return fundamental;
    const std::vector<double> normalised = CumulativeMeanNormalised(difference);
    const std::size_t tau = DipOf(normalised);
    fundamental.aperiodicity = normalised[tau];
    const double spread = std::sqrt(kNoiseVariance / static_cast<double>(samples - tau));
    if (fundamental.aperiodicity > 1.0 - kNoiseSpreads * spread)
        return fundamental;
    // Step 5: the parabola through the dip and its neighbours.
    const double before = normalised[tau - 1], at = normalised[tau], after = normalised[tau + 1];
    const double bend = before - 2 * at + after;
    const double shift = bend > 0 ? std::clamp(0.5 * (before - after) / bend, -0.5, 0.5) : 0.0;
    const double period = static_cast<double>(tau) + shift;
    fundamental.frequency = rate / period;
    // A dip under the threshold is sharp, and its parabola places it to a
    // tenth of a sample; a shallow one, of a signal that is periodic in
    // part, to half a sample.
    const double lagResolution = fundamental.aperiodicity < kAbsoluteThreshold ? 0.1 : 0.5;
    fundamental.resolution = fundamental.frequency * lagResolution / period;
    return fundamental;
}
