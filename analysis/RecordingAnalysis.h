// What a recording holds, worked out without a window: its levels, its
// spectrum and fundamental, and its heartbeats.
#ifndef ANALYSIS_RECORDINGANALYSIS_H
#define ANALYSIS_RECORDINGANALYSIS_H

#include "BeatRuns.h"
#include "Fundamental.h"

#include <fftw3.h>

#include <cstddef>
#include <vector>

struct Levels {
    int minimum = 0;
    int maximum = 0;
    double mean = 0.0;
    std::size_t clipped = 0; // samples at 0 or full scale: the front end saturated
};

// The levels of samples that come a block at a time.
class LevelsAccumulator {
public:
    void Add(const int* samples, std::size_t count);
    Levels Result() const { return m_levels; }
    std::size_t Count() const { return m_count; }

private:
    Levels m_levels;
    long long m_sum = 0;
    std::size_t m_count = 0;
};

Levels LevelsOf(const std::vector<int>& samples);

// A frequency, and how far apart the frequencies are that the method can
// tell: the digits worth printing.
struct SpectralPeak {
    double frequency = 0; // Hz; 0 when there is no peak (a flat recording)
    double resolution = 0;
};

// The spectrum's highest peak at or above `lowest` Hz, from an FFT of the
// whole recording less its mean.
SpectralPeak SpectralPeakOf(const std::vector<int>& samples, double rate, double lowest);

// The spectrum of samples that come a block at a time, in bounded memory: a
// recording shorter than a segment as above, a longer one by Welch's
// method (1967), the mean of the Hann-windowed periodograms of segments
// that overlap by half (2^16 samples: 0.0073 Hz apart at 480 a second),
// the last one ending with the recording so that its tail counts too.
class SpectrumAccumulator {
public:
    explicit SpectrumAccumulator(double rate, std::size_t segment = std::size_t(1) << 16);
    ~SpectrumAccumulator();
    SpectrumAccumulator(const SpectrumAccumulator&) = delete;
    SpectrumAccumulator& operator=(const SpectrumAccumulator&) = delete;

    void Add(const int* samples, std::size_t count);
    // The end of the recording: its tail's segment.
    void Finish();
    SpectralPeak Peak(double lowest) const;
    // The fundamental of a period no longer than 1 / lowest s (YIN), from the
    // autocorrelation that the spectrum is the transform of.
    Fundamental FundamentalAbove(double lowest) const;

private:
    void AddSegment(const int* samples);
    std::vector<double> Difference(std::size_t longestLag) const;

    double m_rate;
    std::size_t m_segment;
    std::vector<int> m_buffer;
    std::vector<int> m_before; // the half segment before the buffer
    std::size_t m_count = 0, m_counted = 0; // samples in all, and in segments
    double* m_in;
    fftw_complex* m_out;
    fftw_plan m_plan;
    std::vector<double> m_power;
    std::vector<double> m_hann; // the window, worked out once
    std::size_t m_segments = 0;
};

// The sample indices of the R peaks: the QRS detector of Pan and Tompkins
// (1985): band-pass 5-15 Hz, derivative, squaring, a 150 ms moving-window
// integration, adaptive thresholds with search-back, a 200 ms refractory
// period; each beat at the largest band-passed value of its QRS.
std::vector<std::size_t> DetectBeats(const std::vector<int>& samples, double rate);

// The heart rate's extremes are over this many intervals.
constexpr std::size_t kRateWindowBeats = 10;

// Beats a minute from the normal-to-normal intervals of all runs (so that a
// missed beat's double interval or an ectopic beat does not enter): their
// mean, and the lowest and highest over 10 that follow each other; zeros
// without one.
struct HeartRate {
    double mean = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
};

HeartRate HeartRateOf(const BeatRuns& runs, double rate);

#endif // ANALYSIS_RECORDINGANALYSIS_H
