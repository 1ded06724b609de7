#include "EcgReference.h"

std::size_t Matched(const std::vector<std::size_t>& detected, const std::vector<std::size_t>& reference,
                    std::size_t tolerance)
{
    std::size_t matched = 0, r = 0;
    for (std::size_t d : detected) {
        while (r < reference.size() && reference[r] + tolerance < d)
            ++r;
        if (r < reference.size() && reference[r] <= d + tolerance) {
            ++matched;
            ++r;
        }
    }
    return matched;
}

BeatRuns OneRun(const std::vector<std::size_t>& beats)
{
    return {std::vector<double>(beats.begin(), beats.end())};
}
