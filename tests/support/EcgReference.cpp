#include "EcgReference.h"

#include <fstream>

std::vector<std::size_t> ReferenceBeats(const std::string& csv)
{
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line); // the header
    std::vector<std::size_t> beats;
    while (std::getline(in, line))
        beats.push_back(std::stoul(line.substr(0, line.find(','))));
    return beats;
}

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
