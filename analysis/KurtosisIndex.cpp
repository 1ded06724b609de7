#include "KurtosisIndex.h"

#include "Biquad.h"
#include "SampleCount.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kBlocksPerSecond = 120.0;
constexpr double kOpeningSeconds = 0.2, kClosingSeconds = 0.3;
constexpr double kHumCutoff = 25.0; // Hz
constexpr double kQrsBandCutoff = 12.0; // Hz

// A QRS complex, whatever its form, is a deflection that goes out and comes
// back within 160 ms or so, steep against the rest of the beat: P and T
// waves and slow wander are smooth, and the QRS is a small part of the
// interval even at 240 a minute. A function generator's waves are not:
// a sine's or a triangle's steep part is a third of its period or more,
// the cusp of a rectified sine is steep for two thirds of it, and a step
// (a square's, a sawtooth's, or a jump that decays) goes out and does
// not come back. So a beat has a QRS's shape when, on the block means:
// - the steepest slope within 100 ms of the beat has one of the other
//   sign within 100 ms of it, a quarter as steep at least (it returns);
// - between the two, the slope is not flat (under an eighth of the
//   steepest) for 40 ms or more: a QRS's limbs meet at a peak, where a
//   rectangular pulse stays on its top;
// - the steep part around it, where the slope is at least half the
//   steepest, lasts under 150 ms and under a quarter of the interval. A
//   QRS's slopes fall to nothing at its peaks, so its steep part is one
//   limb of it (20 ms in a narrow QRS, 60 ms in a wide one).
constexpr double kQrsSearchSeconds = 0.100;
constexpr double kLeastReturn = 0.25;
constexpr double kFlatShare = 0.125;
constexpr double kLongestTopSeconds = 0.040;
constexpr double kSteepShare = 0.5;
constexpr double kLongestSteepSeconds = 0.150;
constexpr double kMostSteepShareOfInterval = 0.25;
// The slopes count as far as half the interval either side, but not more
// than 1 s (half the interval at 30 a minute): a window with two beats far
// apart would otherwise reach past what is kept, and judge none.
constexpr double kLongestSlopeReachSeconds = 1.0;

// The least (or, with `Max`, the greatest) value within `half` of each one,
// by the algorithm of van Herk (1992) and Gil and Werman (1993): three
// comparisons a value, whatever the length. Beyond the ends there is
// nothing to take.
template <bool Max>
std::vector<double> Extremes(const std::vector<double>& values, std::size_t half)
{
    const double none = Max ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    auto pick = [](double a, double b) { return Max ? std::max(a, b) : std::min(a, b); };
    const std::size_t length = 2 * half + 1;
    std::vector<double> padded(half, none);
    padded.insert(padded.end(), values.begin(), values.end());
    padded.resize(padded.size() + half + (length - (padded.size() + half) % length) % length, none);
    // Within each run of `length`: the extreme so far from its start, and
    // from each value to its end.
    std::vector<double> fromStart(padded.size()), toEnd(padded.size());
    for (std::size_t start = 0; start < padded.size(); start += length) {
        fromStart[start] = padded[start];
        for (std::size_t i = start + 1; i < start + length; ++i)
            fromStart[i] = pick(fromStart[i - 1], padded[i]);
        toEnd[start + length - 1] = padded[start + length - 1];
        for (std::size_t i = start + length - 1; i-- > start;)
            toEnd[i] = pick(toEnd[i + 1], padded[i]);
    }
    std::vector<double> extremes(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        extremes[i] = pick(toEnd[i], fromStart[i + 2 * half]);
    return extremes;
}

// The second and fourth moments about the mean.
struct Moments {
    explicit Moments(const std::vector<double>& values)
    {
        double mean = 0.0;
        for (double v : values)
            mean += v / static_cast<double>(values.size());
        for (double v : values) {
            const double d = (v - mean) * (v - mean);
            second += d / static_cast<double>(values.size());
            fourth += d * d / static_cast<double>(values.size());
        }
    }
    double second = 0.0, fourth = 0.0;
};

// Opening (erosion, then dilation) or closing (the other way round).
std::vector<double> Opened(const std::vector<double>& values, std::size_t half)
{
    return Extremes<true>(Extremes<false>(values, half), half);
}

std::vector<double> Closed(const std::vector<double>& values, std::size_t half)
{
    return Extremes<false>(Extremes<true>(values, half), half);
}

} // namespace

double EcgKurtosisAt(double bpm)
{
    if (bpm <= kKurtosisFallsAboveBpm)
        return kEcgKurtosis;
    return std::max(kLeastEcgKurtosis, kEcgKurtosis * kKurtosisFallsAboveBpm / bpm);
}

KurtosisIndex::KurtosisIndex(double rate)
    : m_rate(rate), m_block(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(rate / kBlocksPerSecond)))),
      m_openHalf(static_cast<std::size_t>(std::lround(kOpeningSeconds * rate / static_cast<double>(m_block) / 2))),
      m_closeHalf(static_cast<std::size_t>(std::lround(kClosingSeconds * rate / static_cast<double>(m_block) / 2))),
      m_margin(2 * (m_openHalf + m_closeHalf))
{
}

void KurtosisIndex::Add(const int* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        m_partialSum += samples[i];
        if (++m_partialCount == m_block) {
            m_means.push_back(static_cast<double>(m_partialSum) / static_cast<double>(m_block));
            m_partialSum = 0;
            m_partialCount = 0;
        }
    }
}

double KurtosisIndex::QrsShapedShare(std::vector<std::size_t>::const_iterator first,
                                     std::vector<std::size_t>::const_iterator last, std::size_t origin,
                                     std::size_t interval) const
{
    const std::size_t search = Samples(kQrsSearchSeconds, m_rate) / m_block + 1;
    const std::size_t reach =
        std::max(search, std::min(interval / 2, Samples(kLongestSlopeReachSeconds, m_rate)) / m_block);
    std::size_t shaped = 0, judged = 0;
    for (auto b = first; b != last; ++b) {
        const std::size_t block = (*b - origin) / m_block;
        if (block < m_first + reach || block + reach + 1 >= m_first + m_means.size())
            continue;
        ++judged;
        shaped += QrsShaped(block - m_first, reach, interval) ? 1 : 0;
    }
    return judged == 0 ? 1.0 : static_cast<double>(shaped) / static_cast<double>(judged);
}

// The beat at block `at` of m_means, whose slopes count as far as `reach`
// blocks either side.
bool KurtosisIndex::QrsShaped(std::size_t at, std::size_t reach, std::size_t interval) const
{
    auto slope = [this](std::size_t k) { return m_means[k + 1] - m_means[k]; };
    const std::size_t search = Samples(kQrsSearchSeconds, m_rate) / m_block + 1;
    std::size_t steepest = at;
    for (std::size_t k = at - search; k <= at + search; ++k)
        if (std::fabs(slope(k)) > std::fabs(slope(steepest)))
            steepest = k;
    const double most = slope(steepest);
    if (most == 0.0)
        return false;
    // How steep a slope is the other way from the steepest.
    auto back = [&](std::size_t k) { return most > 0 ? -slope(k) : slope(k); };
    // The steepest slope of the other sign near it, and the longest flat
    // run of slopes between the two.
    std::size_t returning = steepest;
    for (std::size_t k = std::max(at - reach, steepest - std::min(steepest, search));
         k <= std::min(at + reach, steepest + search); ++k)
        if (back(k) > back(returning))
            returning = k;
    std::size_t flat = 0, run = 0;
    for (std::size_t k = std::min(returning, steepest); k <= std::max(returning, steepest); ++k) {
        run = std::fabs(slope(k)) < kFlatShare * std::fabs(most) ? run + 1 : 0;
        flat = std::max(flat, run);
    }
    std::size_t start = steepest, end = steepest;
    while (start > at - reach && std::fabs(slope(start - 1)) >= kSteepShare * std::fabs(most))
        --start;
    while (end < at + reach && std::fabs(slope(end + 1)) >= kSteepShare * std::fabs(most))
        ++end;
    const double steepSamples = static_cast<double>((end - start + 1) * m_block);
    return back(returning) >= kLeastReturn * std::fabs(most) &&
           static_cast<double>(flat * m_block) < kLongestTopSeconds * m_rate &&
           steepSamples < kLongestSteepSeconds * m_rate &&
           steepSamples < kMostSteepShareOfInterval * static_cast<double>(interval);
}

Peakedness KurtosisIndex::Of(std::size_t from, std::size_t to, std::vector<double>* left, std::size_t* leftFrom)
{
    left->clear();
    // The blocks whose first sample lies in the window, and the margin
    // either side that the baseline there depends on.
    const std::size_t first = (from + m_block - 1) / m_block, last = (to + m_block - 1) / m_block;
    const std::size_t end = m_first + m_means.size();
    const std::size_t low = std::max(m_first, first > m_margin ? first - m_margin : 0);
    const std::size_t high = std::min(end, last + m_margin);
    Peakedness result;
    if (first >= high || last <= low)
        return result;
    const std::vector<double> values(m_means.begin() + static_cast<std::ptrdiff_t>(low - m_first),
                                     m_means.begin() + static_cast<std::ptrdiff_t>(high - m_first));
    const std::vector<double> baseline = Closed(Opened(values, m_openHalf), m_closeHalf);
    // Mains hum is no baseline: the low-pass takes it out of what is left.
    Biquad hum(Biquad::Pass::Low, kHumCutoff, m_rate / static_cast<double>(m_block));
    // Near the recording's ends the baseline's reach is cut short, and a
    // slope would leave a bend there: only what it reaches whole counts.
    const std::size_t start = std::max(first, m_margin), stop = std::min(last, high - std::min(high, m_margin));
    std::vector<double>& residual = *left;
    *leftFrom = start * m_block;
    // The QRS's own band: a T or P wave as tall as the QRS, or a fast rate,
    // leaves the residual itself hardly peaked at all.
    Biquad qrsBand(Biquad::Pass::High, kQrsBandCutoff, m_rate / static_cast<double>(m_block));
    std::vector<double> band;
    for (std::size_t k = low; k < stop; ++k) {
        const double r = hum(values[k - low] - baseline[k - low]);
        const double b = qrsBand(r);
        if (k >= start) {
            residual.push_back(r);
            band.push_back(b);
        }
    }
    if (residual.empty())
        return result;
    result.spread = std::sqrt(Moments(residual).second);
    const Moments ofBand(band);
    result.kurtosis = ofBand.second > 0.0 ? ofBand.fourth / (ofBand.second * ofBand.second) : 0.0;
    // The next window needs this one's end as its margin, not more.
    const std::size_t keep = last > m_margin ? last - m_margin : 0;
    if (keep > m_first) {
        const std::size_t drop = std::min(keep - m_first, m_means.size());
        m_means.erase(m_means.begin(), m_means.begin() + static_cast<std::ptrdiff_t>(drop));
        m_first += drop;
    }
    return result;
}
