// A pacemaker's pulses taken out of an ECG before a QRS detector's
// filters, which would ring with a pulse as with a QRS: a pulse that
// captures would be taken for its QRS, or place the beat at itself, and
// one that fails to capture (or an asynchronous pacemaker's, between the
// heart's own beats) for a QRS of its own. A pulse lasts 0.1 to 2 ms and
// is 2 mV or more (ANSI/AAMI EC13's test pulses): at the board's 480
// samples a second and 100 counts a mV, one or two samples that stand out
// from those either side by more than 200 counts, which no QRS does (the
// MIT-BIH records' sharpest stand out by 35). Each is replaced by the line
// from the sample before it to the one after.
#ifndef ANALYSIS_PACINGSPIKES_H
#define ANALYSIS_PACINGSPIKES_H

#include <cstddef>
#include <vector>

class PacingSpikes {
public:
    explicit PacingSpikes(double rate);

    // The next sample. A sample is held until no spike can still take it
    // in; true when the oldest held one is let go, as *spikeless.
    bool Take(double sample, double* spikeless);
    // The end of the recording: the samples still held, in order.
    std::vector<double> Rest();

private:
    std::size_t m_longest; // a spike's samples, at most
    // The samples held: the longest spike's and the one before it.
    std::vector<double> m_held;
};

#endif // ANALYSIS_PACINGSPIKES_H
