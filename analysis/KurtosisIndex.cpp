#include "KurtosisIndex.h"

#include "Biquad.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kBlocksPerSecond = 120.0;
constexpr double kOpeningSeconds = 0.2, kClosingSeconds = 0.3;
constexpr double kHumCutoff = 25.0; // Hz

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
    for (std::size_t k = low; k < stop; ++k) {
        const double r = hum(values[k - low] - baseline[k - low]);
        if (k >= start)
            residual.push_back(r);
    }
    if (residual.empty())
        return result;
    double mean = 0.0;
    for (double r : residual)
        mean += r;
    mean /= static_cast<double>(residual.size());
    double second = 0.0, fourth = 0.0;
    for (double r : residual) {
        const double d = (r - mean) * (r - mean);
        second += d;
        fourth += d * d;
    }
    second /= static_cast<double>(residual.size());
    fourth /= static_cast<double>(residual.size());
    result.spread = std::sqrt(second);
    result.kurtosis = second > 0.0 ? fourth / (second * second) : 0.0;
    // The next window needs this one's end as its margin, not more.
    const std::size_t keep = last > m_margin ? last - m_margin : 0;
    if (keep > m_first) {
        const std::size_t drop = std::min(keep - m_first, m_means.size());
        m_means.erase(m_means.begin(), m_means.begin() + static_cast<std::ptrdiff_t>(drop));
        m_first += drop;
    }
    return result;
}
