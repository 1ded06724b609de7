// What a recording holds, worked out without a window: its levels, its
// dominant frequency and its heartbeats.
#ifndef ANALYSIS_RECORDINGANALYSIS_H
#define ANALYSIS_RECORDINGANALYSIS_H

#include <cstddef>
#include <vector>

struct Levels {
    int minimum = 0;
    int maximum = 0;
    double mean = 0.0;
};

Levels LevelsOf(const std::vector<int>& samples);

// The frequency of the spectrum's highest peak above 0 Hz, from an FFT of
// the whole recording less its mean; 0 when the recording is flat.
double DominantFrequency(const std::vector<int>& samples, double rate);

// The sample indices of the R peaks: the QRS detector of Pan and Tompkins
// (1985): band-pass 5-15 Hz, derivative, squaring, a 150 ms moving-window
// integration, adaptive thresholds with search-back, a 200 ms refractory
// period; each beat at the largest band-passed value of its QRS.
std::vector<std::size_t> DetectBeats(const std::vector<int>& samples, double rate);

// Beats a minute: the mean over all beats, and the lowest and highest over
// windows of 10 beats; zeros with fewer than 2 beats.
struct HeartRate {
    double mean = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
};

HeartRate HeartRateOf(const std::vector<std::size_t>& beats, double rate);

#endif // ANALYSIS_RECORDINGANALYSIS_H
