#include "Judged.h"

#include <algorithm>

SignalQuality Judged(const std::vector<int>& samples, double rate, std::size_t from, std::size_t to)
{
    SignalQuality quality(rate, from);
    quality.Add(samples.data() + from, std::min(to, samples.size()) - from);
    quality.Finish();
    return quality;
}
