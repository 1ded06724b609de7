#include "HeartRateVariability.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

} // namespace

HeartRateVariability HeartRateVariabilityOf(const BeatRuns& runs, double rate)
{
    HeartRateVariability hrv;
    // Each NN interval, and whether the one before it in its run is one too.
    struct Normal {
        double ms;
        long long samples; // the same in whole samples, for pNN50
        bool followsNormal;
    };
    std::vector<Normal> normals;
    double sum = 0.0;
    for (const std::vector<std::size_t>& beats : runs) {
        std::vector<double> intervals; // ms
        for (std::size_t i = 1; i < beats.size(); ++i)
            intervals.push_back(1000.0 * static_cast<double>(beats[i] - beats[i - 1]) / rate);
        if (intervals.size() < 2) {
            hrv.leftOut += intervals.size();
            continue;
        }
        bool previousNormal = false;
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            const double median = MedianOfNeighbours(intervals, i);
            const bool normal = std::fabs(intervals[i] - median) <= kMostOffMedian * median;
            if (normal) {
                normals.push_back({intervals[i], static_cast<long long>(beats[i + 1] - beats[i]), previousNormal});
                sum += intervals[i];
            } else {
                ++hrv.leftOut;
            }
            previousNormal = normal;
        }
    }
    hrv.intervals = normals.size();
    hrv.seconds = sum / 1000.0;
    if (hrv.intervals < 2)
        return hrv;
    const double mean = sum / static_cast<double>(hrv.intervals);
    double squares = 0.0, successive = 0.0;
    std::size_t pairs = 0, above50 = 0;
    for (std::size_t i = 0; i < normals.size(); ++i) {
        squares += (normals[i].ms - mean) * (normals[i].ms - mean);
        if (normals[i].followsNormal) {
            const double difference = normals[i].ms - normals[i - 1].ms;
            successive += difference * difference;
            // In whole samples: at 480 a second, 24 of them are exactly
            // 50 ms, which is not more than 50 ms.
            const long long samples = std::llabs(normals[i].samples - normals[i - 1].samples);
            above50 += static_cast<double>(samples) * 1000.0 > 50.0 * rate ? 1 : 0;
            ++pairs;
        }
    }
    hrv.sdnn = std::sqrt(squares / static_cast<double>(hrv.intervals - 1));
    if (pairs > 0) {
        hrv.rmssd = std::sqrt(successive / static_cast<double>(pairs));
        hrv.pnn50 = 100.0 * static_cast<double>(above50) / static_cast<double>(pairs);
    }
    return hrv;
}
