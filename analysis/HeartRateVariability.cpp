#include "HeartRateVariability.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kNeighbours = 5; // on each side
constexpr double kMostOffMedian = 0.20;

double MedianOfNeighbours(const std::vector<double>& intervals, std::size_t i)
{
    std::vector<double> around;
    const std::size_t from = i > kNeighbours ? i - kNeighbours : 0;
    const std::size_t to = std::min(intervals.size(), i + kNeighbours + 1);
    for (std::size_t j = from; j < to; ++j)
        if (j != i)
            around.push_back(intervals[j]);
    const std::size_t middle = around.size() / 2;
    std::nth_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(middle), around.end());
    const double upper = around[middle];
    if (around.size() % 2 != 0)
        return upper;
    return (upper + *std::max_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(middle))) / 2.0;
}

std::vector<double> IntervalsOf(const std::vector<double>& beats)
{
    std::vector<double> intervals;
    for (std::size_t i = 1; i < beats.size(); ++i)
        intervals.push_back(beats[i] - beats[i - 1]);
    return intervals;
}

std::vector<bool> OffMedian(const std::vector<double>& intervals)
{
    std::vector<bool> off(intervals.size());
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        const double median = MedianOfNeighbours(intervals, i);
        off[i] = std::fabs(intervals[i] - median) > kMostOffMedian * median;
    }
    return off;
}

// Neither the interval nor one beside it is off its neighbours' median.
bool IsNormal(const std::vector<bool>& offMedian, std::size_t i)
{
    return !offMedian[i] && !(i > 0 && offMedian[i - 1]) && !(i + 1 < offMedian.size() && offMedian[i + 1]);
}

// Whether intervals i and i + 1 are a premature beat's and its pause's: the
// first short of its neighbours' median, the second long of its, and the two
// together within 20 % of the median of the pairs around them.
bool PrematurePair(const std::vector<double>& intervals, const std::vector<double>& pairs, std::size_t i)
{
    if (i + 1 >= intervals.size() || pairs.size() < 2)
        return false;
    const double pair = MedianOfNeighbours(pairs, i);
    return intervals[i] < (1.0 - kMostOffMedian) * MedianOfNeighbours(intervals, i) &&
           intervals[i + 1] > (1.0 + kMostOffMedian) * MedianOfNeighbours(intervals, i + 1) &&
           std::fabs(pairs[i] - pair) <= kMostOffMedian * pair;
}

} // namespace

NormalIntervals NormalIntervalsOf(const BeatRuns& runs)
{
    NormalIntervals normals;
    for (const std::vector<double>& beats : runs) {
        const std::vector<double> intervals = IntervalsOf(beats);
        if (intervals.size() < 2) {
            normals.leftOut += intervals.size();
            continue;
        }
        const std::vector<bool> offMedian = OffMedian(intervals);
        bool previousNormal = false;
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            const bool normal = IsNormal(offMedian, i);
            if (normal)
                normals.intervals.push_back({intervals[i], previousNormal});
            else
                ++normals.leftOut;
            previousNormal = normal;
        }
    }
    return normals;
}

std::vector<NormalInterval> RateIntervalsOf(const BeatRuns& runs)
{
    std::vector<NormalInterval> rate;
    for (const std::vector<double>& beats : runs) {
        const std::vector<double> intervals = IntervalsOf(beats);
        if (intervals.size() < 2)
            continue;
        const std::vector<bool> offMedian = OffMedian(intervals);
        std::vector<double> pairs;
        for (std::size_t i = 0; i + 1 < intervals.size(); ++i)
            pairs.push_back(intervals[i] + intervals[i + 1]);
        bool previous = false;
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            if (PrematurePair(intervals, pairs, i)) {
                // Two beats in the pair's time, each at its mean.
                rate.push_back({pairs[i] / 2.0, previous});
                rate.push_back({pairs[i] / 2.0, true});
                previous = true;
                ++i;
                continue;
            }
            const bool normal = IsNormal(offMedian, i);
            if (normal)
                rate.push_back({intervals[i], previous});
            previous = normal;
        }
    }
    return rate;
}

namespace {

double Milliseconds(const NormalInterval& interval, double rate)
{
    return 1000.0 * interval.samples / rate;
}

// RMSSD and pNN50, over the successive differences of NN intervals that
// follow each other.
void SuccessiveDifferences(const std::vector<NormalInterval>& normals, double rate, HeartRateVariability* hrv)
{
    double successive = 0.0, sum = 0.0;
    std::size_t pairs = 0, above50 = 0;
    for (std::size_t i = 1; i < normals.size(); ++i) {
        if (!normals[i].followsNormal)
            continue;
        const double difference = Milliseconds(normals[i], rate) - Milliseconds(normals[i - 1], rate);
        successive += difference * difference;
        sum += difference;
        // In samples, not ms: at 480 a second, 24 of them are exactly
        // 50 ms, which is not more than 50 ms.
        const double apart = std::fabs(normals[i].samples - normals[i - 1].samples);
        above50 += apart * 1000.0 > 50.0 * rate ? 1 : 0;
        ++pairs;
    }
    if (pairs > 0) {
        hrv->rmssd = std::sqrt(successive / static_cast<double>(pairs));
        hrv->pnn50 = 100.0 * static_cast<double>(above50) / static_cast<double>(pairs);
    }
    if (pairs > 1) {
        const double n = static_cast<double>(pairs), mean = sum / n;
        const double sdsdSquared = (successive - n * mean * mean) / (n - 1);
        hrv->sd1 = std::sqrt(std::max(0.0, sdsdSquared / 2.0));
        hrv->sd2 = std::sqrt(std::max(0.0, 2.0 * hrv->sdnn * hrv->sdnn - sdsdSquared / 2.0));
    }
}

} // namespace

HeartRateVariability HeartRateVariabilityOf(const BeatRuns& runs, double rate)
{
    const NormalIntervals nn = NormalIntervalsOf(runs);
    const std::vector<NormalInterval>& normals = nn.intervals;
    HeartRateVariability hrv;
    hrv.leftOut = nn.leftOut;
    hrv.intervals = normals.size();
    double sum = 0.0;
    for (const NormalInterval& interval : normals)
        sum += Milliseconds(interval, rate);
    hrv.seconds = sum / 1000.0;
    if (hrv.intervals < 2)
        return hrv;
    const double mean = sum / static_cast<double>(hrv.intervals);
    double squares = 0.0;
    for (const NormalInterval& interval : normals)
        squares += (Milliseconds(interval, rate) - mean) * (Milliseconds(interval, rate) - mean);
    hrv.sdnn = std::sqrt(squares / static_cast<double>(hrv.intervals - 1));
    SuccessiveDifferences(normals, rate, &hrv);
    return hrv;
}
