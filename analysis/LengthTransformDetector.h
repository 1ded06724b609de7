// A second QRS detector, of another principle than Pan and Tompkins': the
// curve-length transform of Zong, Moody and Jiang (2003). The ECG is
// low-passed at 16 Hz, and the length of its curve over the last 130 ms
// (each step sqrt(C^2 + dy^2), less the flat line's own length C, with C
// from the ECG's own range and the rate) stands out
// where the QRS is steep and long, while low noise counts only with its
// square and slow wander hardly at all. A QRS is where that length rises
// through a threshold, a quarter of the recent QRS lengths; none is taken in
// the 250 ms after one (the eye-closing period), which at 240 a minute is
// the whole interval: there it finds every other beat. The QRS onset is the
// length's last low point before the crossing, and the beat is placed at
// the largest deflection from the onset within 130 ms, where an R peak is.
//
// A tall T wave is as long a curve as the QRS after the 16 Hz low-pass,
// and comes after the eye-closing period when the QT is long, or holds the
// length above the threshold past that period and into the next QRS at a
// fast rate; Zong, Moody and Jiang leave it to that period. Here, as Pan and Tompkins' T-wave test
// does with slopes but on what tells the two apart best, a candidate that
// starts within 0.6 s of the last QRS (where a long QT's T wave ends) and
// whose 15-25 Hz content is under a quarter of that QRS's is a T wave: a
// peaked T wave 1.2 times the QRS's height holds a sixth of a narrow QRS's,
// a QRS half as wide again a third. A wide QRS (a ventricular beat) that
// early after a narrow one is taken for a T wave too. The other way round,
// a QRS inside the eye-closing period after a beat whose content was under
// a quarter of its own takes that beat's place: the beat was a T or P wave
// (the recording's first wave may be a T wave, with no QRS before it to
// judge it by, and then each QRS would fall in the eye-closing period after
// the next T wave).
//
// A pacemaker's spike is taken out first (PacingSpikes.h), as for the
// other detector: a spike that nothing follows (a pulse that fails to
// capture) is a curve as long as a QRS's after the low-pass, and one before
// a P wave would mark the beat there.
#ifndef ANALYSIS_LENGTHTRANSFORMDETECTOR_H
#define ANALYSIS_LENGTHTRANSFORMDETECTOR_H

#include "Biquad.h"
#include "PacingSpikes.h"
#include "SignalHistory.h"

#include <cstddef>
#include <vector>

class LengthTransformDetector {
public:
    explicit LengthTransformDetector(double rate);

    // As BeatDetector's: the beats now certain are appended to *beats.
    void Add(const int* samples, std::size_t count, std::vector<std::size_t>* beats);
    void Finish(std::vector<std::size_t>* beats);
    // No beat found from now on lies before this sample index.
    std::size_t Settled() const;

private:
    void TakeSpikeless(double sample, std::vector<std::size_t>* beats);
    void Filter(double sample);
    void Lengthen(std::size_t i);
    void Learn(std::size_t samples);
    template <typename PerSecond>
    double MedianPerSecond(std::size_t samples, PerSecond of) const;
    void Consider(std::size_t i, std::vector<std::size_t>* beats);
    void LowerWhenQuiet(std::size_t i);
    bool RisesThrough(std::size_t i) const;
    bool Starts(std::size_t i, bool above);
    std::size_t Onset(std::size_t crossing) const;
    std::size_t Deflection(std::size_t onset) const;
    double Sharpness(std::size_t onset) const;
    bool IsTWave(std::size_t onset, double sharpness) const;

    double m_rate;
    std::size_t m_window, m_eyeClosing, m_learn, m_oneSecond, m_quiet, m_tWaveReach;
    double m_flatStep = 0.0; // in ADC counts, once learnt
    PacingSpikes m_spikes;
    Biquad m_low, m_low2;
    Biquad m_bandHigh, m_bandHigh2, m_bandLow; // the 15-25 Hz band
    SignalHistory m_filtered, m_step, m_length, m_band;
    std::size_t m_count = 0;
    double m_first = 0.0; // the first sample, taken off all
    double m_sum = 0.0;   // the window's length
    bool m_learnt = false;
    std::size_t m_next = 1; // the next sample to look at for a crossing
    double m_qrsLength = 0.0;  // the recent QRS lengths' level
    double m_threshold = 0.0;
    std::size_t m_last = 0;    // the last crossing taken as a QRS
    bool m_haveLast = false;
    bool m_pending = false; // the last QRS not yet told
    double m_lastSharpness = 0.0; // the last QRS's largest 15-25 Hz value
    bool m_afterTWave = false; // the length has stayed above the threshold since a T wave
    std::size_t m_quietSince = 0; // the threshold last lowered, or a QRS found
};

#endif // ANALYSIS_LENGTHTRANSFORMDETECTOR_H
