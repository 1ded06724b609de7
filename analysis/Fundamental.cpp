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
// The most a period may vary over the recording (its standard deviation, a
// share of it) and still be a period: a scope's reading of it would wander
// by more.
constexpr double kMostSpread = 0.05;
// The widest spread looked for, a share of the period: beyond it the dip
// at the period is no dip.
constexpr double kWidestSpread = 0.25;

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
// bottom. Where none does the paper takes the deepest dip; in noise, whose
// share of d' the period's multiples have as well, that is as often a
// multiple of the period, so here it is the first dip that goes under the
// threshold above the deepest.
std::size_t DipOf(const std::vector<double>& normalised)
{
    const std::size_t last = normalised.size() - 1;
    const double deepest = *std::min_element(normalised.begin() + kShortestLag, normalised.begin() + last);
    const double threshold = deepest < kAbsoluteThreshold ? kAbsoluteThreshold : deepest + kAbsoluteThreshold;
    // The deepest dip lies under it, if no other does first.
    std::size_t tau = kShortestLag;
    while (normalised[tau] >= threshold)
        ++tau;
    while (tau + 1 < last && normalised[tau + 1] < normalised[tau])
        ++tau;
    return tau;
}

// The depth of the dip that the signal's own difference near lag 0, `d`
// less white noise's `floor`, makes when the periods spread as a Gaussian
// of `sigma` lags: its mean over the lags that far from the period.
double SmearedDepth(const std::vector<double>& d, double floor, double sigma)
{
    const auto reach = std::min(static_cast<std::size_t>(std::ceil(4 * sigma)), d.size() - 1);
    double sum = 0, weights = 1; // lag 0, where a signal equals itself
    for (std::size_t u = 1; u <= reach; ++u) {
        const double weight = std::exp(-0.5 * static_cast<double>(u * u) / (sigma * sigma));
        sum += 2 * weight * std::max(0.0, d[u] - floor);
        weights += 2 * weight;
    }
    return sum / weights;
}

// The periods' spread in lags, up to `widest`: the Gaussian whose smearing
// of the signal's own difference near lag 0 makes the dip as deep as it is.
// White noise adds the same to d at every lag but 0; its part, where d of a
// smooth wave rises as the lag squared, is (4 d(1) - d(2)) / 3, taken off
// both.
double PeriodSpread(const std::vector<double>& d, double depth, double widest)
{
    const double floor = std::clamp((4 * d[1] - d[2]) / 3, 0.0, d[1]);
    const double target = depth - floor;
    if (target <= 0)
        return 0;
    if (SmearedDepth(d, floor, widest) < target)
        return widest;
    // The smeared depth grows with the spread: bisection, to a thousandth
    // of the widest.
    double low = 0, high = widest;
    while (high - low > 1e-3 * widest) {
        const double middle = 0.5 * (low + high);
        (SmearedDepth(d, floor, middle) < target ? low : high) = middle;
    }
    return high;
}

// Step 5: the parabola through the dip and its neighbours; its bottom's
// lag as a shift from the middle one, and its value there.
struct Parabola {
    double shift, bottom;
};

Parabola ParabolaThrough(double before, double at, double after)
{
    const double bend = before - 2 * at + after;
    if (bend <= 0)
        return {0.0, at};
    const double shift = std::clamp(0.5 * (before - after) / bend, -0.5, 0.5);
    return {shift, at - 0.5 * bend * shift * shift};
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
    const double noiseSpread = std::sqrt(kNoiseVariance / static_cast<double>(samples - tau));
    if (fundamental.aperiodicity > 1.0 - kNoiseSpreads * noiseSpread)
        return fundamental;
    const double period =
        static_cast<double>(tau) + ParabolaThrough(normalised[tau - 1], normalised[tau], normalised[tau + 1]).shift;
    const double depth = ParabolaThrough(difference[tau - 1], difference[tau], difference[tau + 1]).bottom;
    const double spread = PeriodSpread(difference, std::max(0.0, depth), kWidestSpread * period);
    fundamental.spread = spread / period;
    if (fundamental.spread > kMostSpread)
        return fundamental;
    fundamental.frequency = rate / period;
    // A dip under the threshold is sharp, and its parabola places it to a
    // tenth of a sample; a shallow one, of a signal that is periodic in
    // part, to half a sample; a period that spreads more, to its spread.
    const double lagResolution = fundamental.aperiodicity < kAbsoluteThreshold ? 0.1 : 0.5;
    fundamental.resolution = fundamental.frequency * std::max(lagResolution, spread) / period;
    return fundamental;
}
