#include "HeartRate.h"

#include "HeartRateVariability.h"

#include <algorithm>
#include <limits>
#include <vector>

HeartRate HeartRateOf(const BeatRuns& runs, double rate)
{
    HeartRate heart;
    const std::vector<NormalInterval> normals = RateIntervalsOf(runs);
    if (normals.empty())
        return heart;
    double samples = 0.0;
    // Each interval's place in its chain of NN intervals that follow each
    // other: 1 for the first.
    std::vector<std::size_t> chain(normals.size());
    for (std::size_t i = 0; i < normals.size(); ++i) {
        samples += normals[i].samples;
        chain[i] = normals[i].followsNormal ? chain[i - 1] + 1 : 1;
    }
    heart.mean = 60.0 * static_cast<double>(normals.size()) * rate / samples;
    const std::size_t span = std::min(kRateWindowBeats, *std::max_element(chain.begin(), chain.end()));
    heart.minimum = std::numeric_limits<double>::max();
    double last = 0.0; // the chain's last `span` intervals together
    for (std::size_t i = 0; i < normals.size(); ++i) {
        last = (chain[i] == 1 ? 0.0 : last) + normals[i].samples;
        if (chain[i] > span)
            last -= normals[i - span].samples;
        if (chain[i] >= span) {
            const double bpm = 60.0 * static_cast<double>(span) * rate / last;
            heart.minimum = std::min(heart.minimum, bpm);
            heart.maximum = std::max(heart.maximum, bpm);
        }
    }
    return heart;
}
