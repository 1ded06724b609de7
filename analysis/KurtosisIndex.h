// How much a stretch looks like an ECG at all: the kurtosis index kSQI of
// Li, Mark and Clifford (2008). An ECG's QRS complexes are narrow peaks
// standing out of a flat baseline, so its distribution of values is peaked
// (kurtosis above 5); a square wave's is about 1, a sine's 1.5, Gaussian
// noise's 3. The two QRS detectors agree on the edges of a square wave as
// well as on heartbeats; this index tells the two apart.
//
// The kurtosis is taken of the signal without its baseline, which breathing
// and electrode drift move and which would otherwise hide the peaks. The
// baseline is the morphological estimate of Sun, Chan and Krishnan (2002):
// an opening by 0.2 s (narrower than any P or T wave's base, it takes out
// the QRS peaks) and then a closing by 0.3 s (it takes out the troughs).
// Both keep a step as it is, so a square wave leaves nothing behind, where a
// high-pass filter would turn each of its edges into a peak.
//
// The samples are averaged in blocks of about 1/60 s first: that keeps the
// QRS (80 ms and more), takes out most mains hum, never overshoots at an
// edge, and keeps the cost small for a day-long recording.
#ifndef ANALYSIS_KURTOSISINDEX_H
#define ANALYSIS_KURTOSISINDEX_H

#include <cstddef>
#include <vector>

// An ECG's kurtosis is above this (Li, Mark and Clifford 2008).
constexpr double kEcgKurtosis = 5.0;

struct Peakedness {
    double kurtosis = 0.0; // of the signal without its baseline; 0 when it is flat
    double spread = 0.0;   // its standard deviation, in ADC counts
};

class KurtosisIndex {
public:
    explicit KurtosisIndex(double rate);

    void Add(const int* samples, std::size_t count);
    // The samples [from, to), counted from the first one added. The windows
    // are asked for in order; what lies before `from` is then let go. Needs
    // the samples up to `to` plus Margin(), or all there are.
    Peakedness Of(std::size_t from, std::size_t to);
    std::size_t Margin() const { return m_margin * m_block; }

private:
    double m_rate;
    std::size_t m_block;                      // samples a block
    std::size_t m_openHalf, m_closeHalf;      // half the two lengths, in blocks
    std::size_t m_margin;                     // blocks either side a window needs
    std::vector<double> m_means;              // block means from block m_first on
    std::size_t m_first = 0;
    long long m_partialSum = 0;
    std::size_t m_partialCount = 0;
};

#endif // ANALYSIS_KURTOSISINDEX_H
