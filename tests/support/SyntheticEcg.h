// ECGs whose every beat is known, from the dynamical model of McSharry,
// Clifford, Tarassenko and Smith (2003), IEEE Trans. Biomed. Eng. 50(3):
// a point circles the unit limit cycle once a beat, and the ECG z is pushed
// by one Gaussian event for each of P, Q, R, S and T at its angle theta_i:
//   dz/dt = -sum_i a_i dtheta_i exp(-dtheta_i^2 / (2 b_i^2)) - (z - z0).
// Here the angle is advanced directly, 2 pi a beat over each beat's own
// interval (the model's limit cycle, reached), so that each beat can have
// its own morphology, and the R event of each beat is its known time.
#ifndef TESTS_SUPPORT_SYNTHETICECG_H
#define TESTS_SUPPORT_SYNTHETICECG_H

#include <array>
#include <cstddef>
#include <vector>

struct EcgEvent {
    double theta; // rad, the R wave at 0
    double a;     // the push
    double b;     // the width, rad
};

// P, Q, R, S and T; the paper's table of a normal beat.
using BeatShape = std::array<EcgEvent, 5>;
BeatShape NormalBeat();

struct SyntheticBeat {
    double interval; // s, from this beat's R wave to the next's
    BeatShape shape;
    // A P wave with no QRS after it in the middle of the interval (a
    // second-degree block, 2:1).
    bool blockedP = false;
};

struct SyntheticEcg {
    std::vector<int> samples;       // ADC counts
    std::vector<std::size_t> beats;  // each R wave's sample
    std::vector<std::size_t> spikes; // each pacemaker spike's first sample, beat by beat
};

// The beats one after the other at `rate` samples a second; the model's R
// wave, about 0.3 units tall, `countsPerUnit` times that in counts, above a
// baseline at 400 counts.
SyntheticEcg MakeEcg(const std::vector<SyntheticBeat>& beats, double rate, double countsPerUnit = 1000.0);

// Beats drawn in millivolts and seconds, at the board's front end as the
// MIT-BIH copies have it: 100 counts a millivolt (MakeEcg's countsPerUnit).
constexpr double kCountsPerMv = 100.0;

// One wave of a beat `interval` s long: a Gaussian `sigma` s wide whose
// peak stands `mv` tall (the model's z rises by about a b^2 over an event)
// `at` s from the R wave.
EcgEvent WaveAt(double at, double mv, double sigma, double interval);

struct TWave {
    double mv, sigma, after; // its height, width and delay from the R wave
};

constexpr double kNormalQrsSigma = 0.0159; // s, the R wave's of NormalBeat

// McSharry's normal beat in time, its 60 bpm proportions at any interval:
// a P wave `pMv` tall 167 ms before a QRS `qrsMv` tall (the R wave
// `qrsSigma` wide, Q and S beside it in proportion), and the T wave given.
BeatShape BeatInTime(double interval, TWave t, double qrsMv = 1.0, double qrsSigma = kNormalQrsSigma,
                     double pMv = 0.15);

// ANSI/AAMI EC13's tall-T test waveform for heart-rate meters, `seconds`
// long: at 80 bpm a triangular QRS 1 mV tall and 100 ms long, then a T
// wave (half a sine) `tMv` tall, 180 ms long, ending 350 ms after the QRS's
// onset; each beat at its QRS's apex.
SyntheticEcg Ec13TallTWave(double tMv, double seconds, double rate);

// ECGs drawn as sums of Gaussian waves in time, each placed from its
// beat's R wave: unlike the model's, a beat's wave may reach into the next
// beat (the T wave a premature beat comes on), and a wave keeps its place
// in seconds whatever the intervals.
struct TimedWave {
    double at;    // s from the R wave, its peak
    double mv;    // its peak, negative for a wave downwards
    double sigma; // s
};

// A pacemaker's pulse: 0.1 to 2 ms long and 2 mV or more on the skin
// (ANSI/AAMI EC13's test pulses), seen in a sample or two.
struct PacingSpike {
    double at; // s from its beat's R wave: before it for a pulse the QRS follows
    double mv;
    std::size_t samples;
};

struct DrawnBeat {
    double interval; // s, from this beat's R wave to the next's
    std::vector<TimedWave> waves;
    std::vector<PacingSpike> spikes{};
};

// The beats one after the other from 0.5 s in, above a baseline at 400
// counts, kCountsPerMv a millivolt, clipped at the ADC's rails; each beat
// at its R wave.
SyntheticEcg DrawEcg(const std::vector<DrawnBeat>& beats, double rate);

// A sinus beat after an interval of `rr` s: a P wave, a narrow QRS 1 mV
// tall, and a T wave that ends a QT of Bazett's (1920) 0.4 sqrt(rr) s
// after the QRS.
std::vector<TimedWave> SinusBeat(double rr);
// A ventricular beat: no P wave, a QRS about 130 ms wide whose R wave is
// `qrsMv` tall (downwards when negative), and its T wave against it.
std::vector<TimedWave> VentricularBeat(double qrsMv);

// ANSI/AAMI EC13's waveforms for a heart-rate meter's response to an
// irregular rhythm, by the names and rates it gives them (the meter is to
// show its rate after 20 s of each); the shapes and intervals are ours:
enum class Ec13Rhythm {
    // 80 bpm: a ventricular beat 0.5 s after each sinus one, the next sinus
    // beat 1.0 s after it;
    VentricularBigeminy,
    // 60 bpm: sinus and ventricular beats in turn, 0.9 s and 1.1 s apart;
    SlowAlternatingBigeminy,
    // 120 bpm: the same, 0.45 s and 0.55 s apart;
    RapidAlternatingBigeminy,
    // 90 bpm: ventricular beats only, evenly, their QRS upwards and
    // downwards in turn.
    BidirectionalSystoles
};
SyntheticEcg Ec13IrregularRhythm(Ec13Rhythm rhythm, double seconds, double rate);

// EC13's step in rate: sinus beats at 80 bpm for `seconds`, then at
// `toBpm` (120 or 40) for as long.
SyntheticEcg Ec13RateStep(double toBpm, double seconds, double rate);

#endif // TESTS_SUPPORT_SYNTHETICECG_H
