// A signal's fundamental frequency by YIN (de Cheveigné and Kawahara 2002,
// "YIN, a fundamental frequency estimator for speech and music", J. Acoust.
// Soc. Am. 111(4)), its steps 2 to 5: the difference function d(tau), its
// cumulative mean normalised form d'(tau), the first dip of d' under the
// absolute threshold (else its deepest dip), and that dip's parabolic
// interpolation. The period must stand out: d' at the dip is the share of
// the signal's power that is not periodic at it, and white noise keeps that
// near 1, so a dip that noise of the same length could make is no period.
#ifndef ANALYSIS_FUNDAMENTAL_H
#define ANALYSIS_FUNDAMENTAL_H

#include <cstddef>
#include <vector>

struct Fundamental {
    double frequency = 0;    // Hz; 0 when no period stands out
    double resolution = 0;   // Hz: what the period's uncertainty makes
    double aperiodicity = 1; // d' at the period, 0 (periodic) to about 1
};

// From the difference function d(0) .. d(longest lag), averaged per pair of
// samples, of `samples` samples at `rate`.
Fundamental FundamentalOf(const std::vector<double>& difference, std::size_t samples, double rate);

#endif // ANALYSIS_FUNDAMENTAL_H
