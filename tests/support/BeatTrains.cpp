#include "BeatTrains.h"

std::vector<double> BeatsOfIntervals(const std::vector<int>& intervals)
{
    std::vector<double> beats = {1000};
    for (int interval : intervals)
        beats.push_back(beats.back() + interval);
    return beats;
}

std::vector<int> Repeated(std::vector<int> pattern, int times)
{
    std::vector<int> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), pattern.begin(), pattern.end());
    return all;
}
