// Each beat's time to a fraction of a sample, for the heart-rate
// variability: a detector places a beat at the largest value of its own
// band-passed signal, a few samples off the R peak and differently from
// beat to beat, which adds to the beat-to-beat differences RMSSD and pNN50
// are made of. The time is moved to the QRS's extreme on the lightly
// filtered ECG (a 40 Hz low-pass, run forwards and backwards so that it
// delays nothing), within 50 ms, at the QRS's own polarity (a QRS whose
// largest deflection points down is timed at that), and put between
// samples by the parabola through the extreme and its two neighbours.
#ifndef ANALYSIS_PEAKREFINER_H
#define ANALYSIS_PEAKREFINER_H

#include "SignalHistory.h"

#include <cstddef>
#include <vector>

class PeakRefiner {
public:
    // `history`: how far back, in samples, a beat can come after its
    // samples did.
    PeakRefiner(double rate, std::size_t history);

    void Add(const int* samples, std::size_t count);
    // The refined time of a beat at sample `beat`, counted from the first
    // sample added; the beat itself when its samples are no longer kept.
    double Refine(std::size_t beat) const;

private:
    std::vector<double> Light(std::size_t from, std::size_t to) const;

    double m_rate;
    // Samples either side of a beat: where its peak is looked for, the
    // stretch its level is the median of, the low-pass's start before that.
    std::size_t m_reach, m_baseline, m_settle;
    SignalHistory m_samples;
    std::size_t m_count = 0;
};

#endif // ANALYSIS_PEAKREFINER_H
