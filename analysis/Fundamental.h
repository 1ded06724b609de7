// A signal's fundamental frequency by YIN (de Cheveigné and Kawahara 2002,
// "YIN, a fundamental frequency estimator for speech and music", J. Acoust.
// Soc. Am. 111(4)), its steps 2 to 5: the difference function d(tau), its
// cumulative mean normalised form d'(tau), the first dip of d' under the
// absolute threshold, and that dip's parabolic interpolation. Where no dip
// goes under it the paper takes the deepest; here, as noise lifts the dips
// at the period and its multiples alike, the first under the threshold
// above the deepest. The period must stand out: d' at the dip is the share of
// the signal's power that is not periodic at it, and white noise keeps that
// near 1, so a dip that noise of the same length could make is no period.
// And it must hold: over a whole recording d(tau) near the period is the
// signal's own d near lag 0 smeared by how far each period is from it, so
// the dip's depth tells the period's spread (departing from the paper, which
// follows a period frame by frame); a period that varies by more than 5 %
// (a heart in atrial fibrillation, or with a strong sinus arrhythmia) is
// none, and a smaller spread leaves the frequency fewer digits.
#ifndef ANALYSIS_FUNDAMENTAL_H
#define ANALYSIS_FUNDAMENTAL_H

#include <cstddef>
#include <vector>

struct Fundamental {
    double frequency = 0;    // Hz; 0 when no period stands out, or it does not hold
    double resolution = 0;   // Hz: what the period's spread and the dip's precision make
    double aperiodicity = 1; // d' at the period, 0 (periodic) to about 1
    double spread = 0;       // the period's standard deviation over the recording, a share of it
};

// From the difference function d(0) .. d(longest lag), averaged per pair of
// samples, of `samples` samples at `rate`.
Fundamental FundamentalOf(const std::vector<double>& difference, std::size_t samples, double rate);

#endif // ANALYSIS_FUNDAMENTAL_H
