// A recording's averaged periodogram (its spectrum), by FFTW, and its
// fundamental frequency.
#ifndef ANALYSIS_PERIODOGRAM_H
#define ANALYSIS_PERIODOGRAM_H

#include "Fundamental.h"

#include <cstddef>
#include <memory>
#include <vector>

// A frequency, and how far apart the frequencies are that the method can
// tell: the digits worth printing.
struct SpectralPeak {
    double frequency = 0; // Hz; 0 when no peak stands out
    double resolution = 0;
};

// The spectrum's highest peak at or above `lowest` Hz, from an FFT of the
// whole recording less its mean, Hann-windowed: the highest local maximum
// that holds a wave of half an ADC count or more (the rounding to counts
// makes none) and stands out of the spectrum around it (Periodogram.cpp).
// A spectrum that only falls from `lowest` on, as a random walk's, has none.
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
    // FFTW's buffers and plan for one segment, out of this header.
    struct Transform;
    std::unique_ptr<Transform> m_transform;
    std::vector<double> m_power;
    std::vector<double> m_hann; // the window, worked out once
    std::size_t m_segments = 0;
};

#endif // ANALYSIS_PERIODOGRAM_H
