// Beat trains written as their intervals, for the rate and variability
// tests: times 1 ms a sample, so that an interval in ms is one in samples.
#ifndef TESTS_SUPPORT_BEATTRAINS_H
#define TESTS_SUPPORT_BEATTRAINS_H

#include <vector>

// The beats of these intervals (ms), the first at 1 s.
std::vector<double> BeatsOfIntervals(const std::vector<int>& intervals);
// The pattern of intervals so many times over.
std::vector<int> Repeated(std::vector<int> pattern, int times);

#endif // TESTS_SUPPORT_BEATTRAINS_H
