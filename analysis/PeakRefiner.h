// Each beat's time at its R peak, to a fraction of a sample: a detector
// places a beat at the largest value of its own band-passed signal, which
// lags the R peak (by 40 to 70 ms on the MIT-BIH records, the more the
// wider the QRS) and by differently from beat to beat; the outputs would
// mark the beats late, and the beat-to-beat differences RMSSD and pNN50 are
// made of would grow. The time is moved to the QRS's extreme on the lightly
// filtered ECG (a 40 Hz low-pass, run forwards and backwards so that it
// delays nothing, after a pacemaker's spikes are taken out as for the
// detectors: a spike at the rail is still taller than a QRS after the
// low-pass), from 100 ms before the detector's time to 50 ms after,
// at the QRS's own polarity (a QRS whose largest deflection points down is
// timed at that), and put between samples by the parabola through the
// extreme and its two neighbours. A beat shaped as the recording's usual
// QRS is timed at the deflection the usual QRS is (QrsTemplate), so that a
// QRS with two deflections of about one size is timed at the same one each
// beat.
#ifndef ANALYSIS_PEAKREFINER_H
#define ANALYSIS_PEAKREFINER_H

#include "QrsTemplate.h"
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
    // Beats are refined in their order: each one may change the usual QRS.
    double Refine(std::size_t beat);
    // Whether the samples a beat's time is taken from are all in, so that
    // its time does not depend on the blocks they came in.
    bool Ready(std::size_t beat) const { return beat + m_baseline + m_settle < m_count; }

private:
    std::vector<double> Deviations(std::size_t from, std::size_t to, std::size_t beat) const;

    double m_rate;
    // Samples before and after a beat where its peak is looked for; either
    // side of it, the stretch its level is the median of, and the
    // low-pass's start before that.
    std::size_t m_reachBefore, m_reachAfter, m_baseline, m_settle;
    // How near the usual QRS's deflection a beat's own is looked for.
    std::size_t m_snap;
    QrsTemplate m_usual;
    SignalHistory m_samples;
    std::size_t m_count = 0;
};

#endif // ANALYSIS_PEAKREFINER_H
