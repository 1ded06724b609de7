// The QRS detector of Pan and Tompkins (1985), fed a block of samples at a
// time: band-pass 5-15 Hz, the five-point derivative, squaring, a 150 ms
// moving-window integration, and their decision rules: a threshold on the
// integrated signal's peaks, learnt over the first 2 s and adapted to the
// signal and noise peaks; two mean intervals, of the last eight and of the
// last eight regular ones, the threshold halved while the rhythm is
// irregular; a search-back at half the threshold when no QRS has come for
// 166 % of the regular mean interval; a 200 ms refractory period, and the
// T-wave test on the slope of a peak close behind a QRS. Its departures
// are told where they are made: a pacemaker's spike taken out first, a
// peak taken for a QRS held over its refractory period for a higher one
// (its QRS, when it was a P wave), the T-wave test's slope ratio and reach,
// the band-passed signal's peaks a measure of the noise rather than a
// second threshold. Each beat is at the largest band-passed value of its
// QRS. Its filters and thresholds carry over from block to block, and it
// keeps a minute of its signals, so the beats do not depend on how the
// recording is cut into blocks.
#ifndef ANALYSIS_BEATDETECTOR_H
#define ANALYSIS_BEATDETECTOR_H

#include "Biquad.h"
#include "PacingSpikes.h"
#include "SignalHistory.h"

#include <cstddef>
#include <deque>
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
    // A peak of the integrated signal, with what the rules weigh of it.
    struct Peak {
        std::size_t at;     // its sample
        double integrated;  // its height (PEAKI)
        double band;        // the band-passed signal's largest value in its QRS (PEAKF)
        double slope;       // the steepest slope that fed it
        std::size_t rPeak;  // where that largest value lies
    };
    // One set of the running estimates: the signal peak (SPKI, SPKF) and
    // the noise peak (NPKI, NPKF).
    struct Estimate {
        double signal = 0.0, noise = 0.0;
        double Threshold(double share) const { return noise + share * (signal - noise); }
        void Scale(double factor) { signal *= factor; noise *= factor; }
        // A running estimate moved by `weight` of the way to a peak.
        static void Follow(double* estimate, double peak, double weight) { *estimate += weight * (peak - *estimate); }
    };

    void Take(int sample);
    void TakeSpikeless(double sample);
    void Filter(double sample);
    bool Track(std::size_t i, bool end);
    void Settle(std::size_t i);
    void LearnThresholds();
    void Consider(const Peak& peak);
    void SearchBack(std::size_t until);
    void LowerWhenQuiet(std::size_t i);
    void Schedule();
    bool Clears(const Peak& peak, double share) const;
    bool IsTWave(const Peak& peak) const;
    std::size_t TWaveReach() const;
    void Accept(const Peak& peak, bool searchedBack);
    void Intervals(double interval);
    double MeanInterval() const;
    Peak PeakAt(std::size_t i) const;
    void Release(std::size_t before, std::vector<std::size_t>* beats);

    double m_rate;
    // Time constants in samples.
    std::size_t m_learn, m_window, m_tap, m_refractory, m_twave, m_qrs, m_quiet, m_history;
    Biquad m_high, m_low;
    double m_perWindow; // the integration's 1 / window
    // A pacemaker's spike is taken out of the samples first.
    PacingSpikes m_spikes;
    // The detector's signals for the last minute.
    SignalHistory m_band, m_slope, m_integrated;
    std::size_t m_count = 0; // samples filtered
    double m_first = 0.0;    // the first sample, taken off all
    double m_sum = 0.0;      // the integration window's sum
    // The integrated signal's highest value since it last rose, not yet
    // known to be a peak.
    bool m_rising = false;
    std::size_t m_candidate = 0;
    double m_candidateHeight = 0.0;
    double m_last = 0.0; // the integrated signal's last value
    bool m_learnt = false;
    Estimate m_integratedPeaks, m_bandPeaks;
    double m_learntSlope = 0.0; // the learning stretch's steepest
    bool m_haveQrs = false;
    Peak m_lastQrs{};
    // The peak taken for a QRS, held over its refractory period in case a
    // higher one comes within it (the QRS it was the P wave of).
    bool m_haveCandidateQrs = false;
    Peak m_candidateQrs{};
    // The peaks since the last QRS that a search-back may yet take (and,
    // while the thresholds are learnt, every peak).
    std::deque<Peak> m_noisePeaks;
    std::size_t m_lookedAt = 0; // how many of them a search-back found nothing in
    std::deque<double> m_recent, m_regular; // the last 8 intervals, and the last 8 regular ones, in samples
    double m_recentMean = 0.0;              // RR AVERAGE1
    double m_regularMean = 0.0;             // RR AVERAGE2, 0 until the rhythm has been regular
    bool m_irregular = false;
    std::size_t m_quietSince = 0; // the signal peaks last lowered
    // Where a search-back and the next lowering are due.
    std::size_t m_searchBackAfter = 0, m_quietAfter = 0;
    std::vector<std::size_t> m_pending; // R peaks not yet certain, in order
    std::size_t m_lastReleased = 0;     // the last beat handed out
    bool m_released = false;
};

// The sample indices of the R peaks of a whole recording, by the detector
// above.
std::vector<std::size_t> DetectBeats(const std::vector<int>& samples, double rate);

#endif // ANALYSIS_BEATDETECTOR_H
