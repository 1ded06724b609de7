// How much a stretch looks like an ECG at all: the kurtosis index kSQI of
// Li, Mark and Clifford (2008). An ECG's QRS complexes are narrow peaks
// standing out of a flat baseline, so its distribution of values is peaked
// (kurtosis well above 3); a square wave's is about 1, a sine's 1.5, Gaussian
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
// The samples are averaged in blocks of about 1/120 s first, and what is
// left without the baseline goes through a 25 Hz low-pass: that keeps the
// QRS (80 ms and more), takes out mains hum, never overshoots at an edge
// (the low-pass comes after the baseline, which keeps steps whole), and
// keeps the cost small for a day-long recording. The kurtosis is taken of
// that above 12 Hz, the QRS's own band: a T or P wave as tall as the QRS
// (1.2 mV), or a rate of 150 a minute and more, left the residual itself
// at 2 to 4, under the threshold, where above 12 Hz they stay over 4.
//
// A window's beats must also have a QRS's shape (QrsShapedShare): a
// function generator's sine, triangle, square, sawtooth, rectified sine and
// decaying jumps have peaked distributions too, but no QRS.
#ifndef ANALYSIS_KURTOSISINDEX_H
#define ANALYSIS_KURTOSISINDEX_H

#include <cstddef>
#include <vector>

// Li, Mark and Clifford (2008) take an ECG's kurtosis to be above 5. Here,
// above 12 Hz, synthetic ECGs with T waves 1.2 times the QRS's height lie
// at 4.3 and more up to 150 a minute, while Gaussian noise stays near 3:
// 4 leaves room above noise.
constexpr double kEcgKurtosis = 4.0;
// A train of peaks has a kurtosis that falls as the inverse of their rate,
// for the peaks fill more of the time (the synthetic ECG's: 7.8 at 120 a
// minute, 5.0 at 180, 3.5 at 240). Above 150 a minute the threshold falls
// alike, 4 x 150 / rate, but not under 3.3, which Gaussian noise (3) stays
// under.
constexpr double kKurtosisFallsAboveBpm = 150.0;
constexpr double kLeastEcgKurtosis = 3.3;
// The threshold at a window's rate (0 when it has no rate: then 4).
double EcgKurtosisAt(double bpm);

struct Peakedness {
    double kurtosis = 0.0; // of the signal without its baseline, above 12 Hz; 0 when it is flat
    double spread = 0.0;   // its standard deviation, in ADC counts
};

class KurtosisIndex {
public:
    explicit KurtosisIndex(double rate);

    void Add(const int* samples, std::size_t count);
    // The samples [from, to), counted from the first one added. The windows
    // are asked for in order; what lies before `from` is then let go. Needs
    // the samples up to 0.5 s past `to`, or all there are. The signal
    // without its baseline, one value a block of Block() samples, goes to
    // *left, its first block's first sample to *leftFrom.
    Peakedness Of(std::size_t from, std::size_t to, std::vector<double>* left, std::size_t* leftFrom);
    // The share of the beats [first, last) that have a QRS's shape (see
    // QrsShaped() in the .cpp); 1 when none has its samples here. The beats
    // are those of the window Of() is asked for next, as sample indices less
    // `origin`; `interval` is their median interval.
    double QrsShapedShare(std::vector<std::size_t>::const_iterator first,
                          std::vector<std::size_t>::const_iterator last, std::size_t origin,
                          std::size_t interval) const;
    std::size_t Block() const { return m_block; }

private:
    bool QrsShaped(std::size_t block, std::size_t reach, std::size_t interval) const;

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
