// Which samples show the front end saturated: the ECG held at one of the
// ADC's rails (0 or full scale) for three samples or more in a row. A
// pacemaker's pulse (0.5 to 2 ms, one or two samples at the board's 480 a
// second) can reach a rail while the ECG is whole; a saturated front end
// holds the signal there for the rest of the wave that crossed it.
#ifndef ANALYSIS_CLIPPEDSAMPLES_H
#define ANALYSIS_CLIPPEDSAMPLES_H

#include <cstddef>
#include <functional>

constexpr std::size_t kLeastClippedRun = 3;

class ClippedSamples {
public:
    // The next samples: `clipped` is told the index (from the first sample
    // added) of each clipped one, once its run is long enough.
    void Add(const int* samples, std::size_t count, const std::function<void(std::size_t)>& clipped);

private:
    int m_rail = -1;        // the rail of the run the last sample is in, -1 for none
    std::size_t m_run = 0;  // its length so far
    std::size_t m_count = 0;
};

#endif // ANALYSIS_CLIPPEDSAMPLES_H
