// The QRS detector of Pan and Tompkins (1985), fed a block of samples at a
// time: band-pass 5-15 Hz, the five-point derivative, squaring, a 150 ms
// moving-window integration, thresholds learnt over the first 2 s and then
// adapted (a peak must stand half way from the noise peak to the signal
// peak, where theirs is a quarter), search-back at 1.66 mean intervals with half the threshold, a
// 200 ms refractory period and the 360 ms T-wave test, and the signal peak
// lowered after a quiet stretch so that a QRS that shrinks is found again;
// each beat at the largest band-passed value of its QRS. Its filters and
// thresholds carry over from block to block, and it keeps a minute of its
// signals, so the beats do not depend on how the recording is cut into
// blocks.
#ifndef ANALYSIS_BEATDETECTOR_H
#define ANALYSIS_BEATDETECTOR_H

#include "Biquad.h"
#include "SignalHistory.h"

#include <cstddef>
#include <vector>

class BeatDetector {
public:
    explicit BeatDetector(double rate);

    // The next samples; the beats now certain are appended to *beats, in
    // order, as sample indices from the recording's start.
    void Add(const int* samples, std::size_t count, std::vector<std::size_t>* beats);
    // The end of the recording: the beats still held back.
    void Finish(std::vector<std::size_t>* beats);
    // No beat found from now on lies before this sample index.
    std::size_t Settled() const;
    // How far back, in samples, a beat can lie when it is found.
    std::size_t History() const { return m_band.Capacity(); }

private:
    void Filter(int sample);
    void LearnThresholds();
    void Consider(std::size_t i);
    void SearchBack(std::size_t until, double threshold);
    void LowerWhenQuiet(std::size_t i);
    void Accept(std::size_t p, double height, bool searchedBack);
    double MeanInterval() const;
    double SteepestSlope(std::size_t p) const;
    std::size_t RPeak(std::size_t p) const;
    bool IsLocalMaximum(std::size_t i) const;
    void Release(std::size_t before, std::vector<std::size_t>* beats);

    // Time constants in samples.
    std::size_t m_learn, m_window, m_tap, m_refractory, m_twave, m_qrs, m_quiet;
    Biquad m_high, m_low;
    // The detector's signals for the last minute.
    SignalHistory m_band, m_squared, m_integrated;
    std::size_t m_count = 0; // samples seen
    double m_first = 0.0;    // the first sample, taken off all
    double m_sum = 0.0;      // the integration window's sum
    bool m_learnt = false;
    double m_signalPeak = 0.0, m_noisePeak = 0.0;
    std::vector<std::size_t> m_peaks; // the last peak taken as a QRS, at most
    double m_lastSlope = 0.0;         // the steepest slope that fed it
    std::vector<double> m_intervals;  // the last 8, in samples
    std::size_t m_lastSearched = 0;
    std::size_t m_quietSince = 0; // the signal peak last lowered
    std::vector<std::size_t> m_pending; // R peaks not yet certain of their order
    std::size_t m_lastReleased = 0;     // the last beat handed out
    bool m_released = false;
};

// The sample indices of the R peaks of a whole recording, by the detector
// above.
std::vector<std::size_t> DetectBeats(const std::vector<int>& samples, double rate);

#endif // ANALYSIS_BEATDETECTOR_H
