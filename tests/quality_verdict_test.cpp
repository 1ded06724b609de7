// What a window is judged on clean ECGs whose T and P waves are tall or
// late, and on waves that are not an ECG at all: the second detector (the
// length transform) must find the QRS complexes only, and a function
// generator's waves must be told as not ECG-like, never given a rate.
#include "EcgReference.h"
#include "HeartRate.h"
#include "SignalQuality.h"
#include "SyntheticEcg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 480.0;
constexpr double kCountsPerMv = 100.0; // the board's front end, as the MIT-BIH copies have it
// The model's units to counts, so that the R wave below is 1 mV.
constexpr double kCountsPerUnit = 333.0;
const auto kTolerance = static_cast<std::size_t>(0.150 * kRate);

enum Wave { P, Q, R, S, T };

// One of the model's events from its time after the R wave, its width and
// its height, at an interval: the model's angle turns 2 pi a beat, and an
// event of push a and width b rises to about a b^2.
EcgEvent Event(double interval, double seconds, double sigma, double millivolts)
{
    const double b = 2 * M_PI * sigma / interval;
    return {2 * M_PI * seconds / interval, millivolts * kCountsPerMv / kCountsPerUnit / (b * b), b};
}

struct TWave {
    double millivolts, sigma, after; // its height, width and time after the R wave
};

// A narrow QRS of 1 mV (R 16 ms wide, Q and S beside it), a P wave of
// `pMillivolts` 167 ms before it and the T wave given, at an interval.
BeatShape Beat(double interval, TWave t, double pMillivolts = 0.25)
{
    BeatShape shape;
    shape[P] = Event(interval, -0.167, 0.040, pMillivolts);
    shape[Q] = Event(interval, -0.042, 0.016, -0.17);
    shape[R] = Event(interval, 0.0, 0.016, 1.0);
    shape[S] = Event(interval, 0.042, 0.016, -0.25);
    shape[T] = Event(interval, t.after, t.sigma, t.millivolts);
    return shape;
}

struct Recording {
    std::vector<int> samples;
    std::vector<std::size_t> beats; // the QRS complexes'
};

// Two minutes of beats, each from its start time.
Recording Synthetic(const std::function<SyntheticBeat(double)>& beat)
{
    std::vector<SyntheticBeat> beats;
    for (double t = 0; t < 119;) {
        beats.push_back(beat(t));
        t += beats.back().interval;
    }
    const SyntheticEcg ecg = MakeEcg(beats, kRate, kCountsPerUnit);
    return {ecg.samples, ecg.beats};
}

Recording Steady(double bpm, TWave t)
{
    return Synthetic([=](double) { return SyntheticBeat{60.0 / bpm, Beat(60.0 / bpm, t)}; });
}

// ANSI/AAMI EC13's tall-T test waveform at 80 a minute: a triangular QRS
// of 1 mV and 100 ms, and a T wave of a sine's half cycle, 180 ms long and
// ending 350 ms after the QRS's onset.
Recording TallTTestWave(double tMillivolts)
{
    const double interval = 60.0 / 80.0, qrs = 0.100, tLength = 0.180, tEnd = 0.350;
    Recording recording;
    for (std::size_t i = 0; i < static_cast<std::size_t>(120 * kRate); ++i) {
        const double t = std::fmod(i / kRate, interval);
        double mv = 0.0;
        if (t < qrs)
            mv = 1.0 - std::fabs(t - qrs / 2) / (qrs / 2);
        else if (t > tEnd - tLength && t < tEnd)
            mv = tMillivolts * std::sin(M_PI * (t - (tEnd - tLength)) / tLength);
        recording.samples.push_back(static_cast<int>(std::lround(400 + kCountsPerMv * mv)));
        if (std::fabs(t - qrs / 2) < 0.5 / kRate)
            recording.beats.push_back(i);
    }
    return recording;
}

struct CleanCase {
    std::string what;
    Recording recording;
    // The length transform misses every other beat (a T wave this tall at
    // this rate ends inside its eye-closing period): the window is good all
    // the same, for the beats show it wrong.
    bool secondMissesHalf = false;
};

std::vector<CleanCase> CleanEcgs()
{
    std::vector<CleanCase> cases;
    struct Row {
        double bpm;
        TWave t;
        bool secondMissesHalf = false;
    };
    const Row rows[] = {
        {40, {0.5, 0.035, 0.45}},  {40, {0.9, 0.035, 0.35}},  {40, {1.2, 0.035, 0.45}},  {40, {1.2, 0.060, 0.45}},
        {60, {0.7, 0.035, 0.25}},  {60, {0.9, 0.035, 0.45}},  {60, {1.2, 0.035, 0.35}},  {60, {1.2, 0.060, 0.35}},
        {80, {0.7, 0.035, 0.35}},  {80, {1.2, 0.035, 0.25}},  {80, {1.2, 0.060, 0.35}},  {100, {0.9, 0.035, 0.35}},
        {100, {1.2, 0.035, 0.25}}, {100, {1.2, 0.060, 0.35}}, {150, {0.7, 0.035, 0.25}}, {150, {1.2, 0.060, 0.25}, true},
    };
    for (const Row& row : rows)
        cases.push_back({"T wave " + std::to_string(row.t.millivolts).substr(0, 3) + " mV, sigma " +
                             std::to_string(static_cast<int>(row.t.sigma * 1000)) + " ms, " +
                             std::to_string(row.t.after).substr(0, 4) + " s after R, " +
                             std::to_string(static_cast<int>(row.bpm)) + " bpm",
                         Steady(row.bpm, row.t), row.secondMissesHalf});
    // A long QT: the T wave's peak 440 ms after the R wave.
    cases.push_back({"long QT, 50 bpm", Steady(50, {0.9, 0.060, 0.44})});
    // Sinus arrhythmia (a fifth of the interval, at 0.2 Hz) with P waves
    // 0.5 and 0.7 times the QRS's height.
    for (double p : {0.5, 0.7})
        cases.push_back({"sinus arrhythmia, P " + std::to_string(p).substr(0, 3) + " mV", Synthetic([=](double t) {
                             const double interval = 0.85 + 0.2 * std::sin(2 * M_PI * 0.2 * t);
                             return SyntheticBeat{interval, Beat(interval, {0.4, 0.060, 0.28}, p)};
                         })});
    for (double t : {0.6, 1.0, 1.2})
        cases.push_back({"EC13 tall T, " + std::to_string(t).substr(0, 3) + " mV", TallTTestWave(t)});
    return cases;
}

SignalQuality Judged(const std::vector<int>& samples)
{
    SignalQuality quality(kRate);
    quality.Add(samples.data(), samples.size());
    quality.Finish();
    return quality;
}

// Both detectors find the QRS complexes only, so the windows are good and
// the rate is the heart's: the length transform took tall and late T waves
// for beats (333 false beats on a long QT, half its beats on peaked T waves
// of 0.7 mV), Pan-Tompkins every T wave of 0.9 mV at 60 bpm.
TEST(SignalQuality, CleanEcgsWithTallTWavesAreGoodAndGiveTheirQrsOnly)
{
    for (const CleanCase& c : CleanEcgs()) {
        const SignalQuality quality = Judged(c.recording.samples);
        const std::vector<std::size_t>& truth = c.recording.beats;
        for (const std::vector<std::size_t>* beats : {&quality.Beats(), &quality.LengthTransformBeats()}) {
            const std::size_t matched = Matched(*beats, truth, kTolerance);
            const std::size_t errors = truth.size() - matched + beats->size() - matched;
            const bool second = beats == &quality.LengthTransformBeats();
            // One beat may be missed or false while the thresholds are learnt.
            if (second && c.secondMissesHalf)
                EXPECT_NEAR(errors, truth.size() / 2, truth.size() / 10) << c.what << ": the length transform";
            else
                EXPECT_LE(errors, 1u) << c.what << (second ? ": the length transform" : ": Pan-Tompkins");
        }
        EXPECT_EQ(quality.GoodWindows(), quality.Windows().size()) << c.what;
        EXPECT_NEAR(HeartRateOf(quality.GoodRuns(), kRate).mean, HeartRateOf(OneRun(truth), kRate).mean, 1.0)
            << c.what;
    }
}

// A minute from a function generator, 400 counts peak to peak about the
// middle of the ADC's range.
std::vector<int> Generated(const std::function<double(double)>& wave)
{
    std::vector<int> samples(static_cast<std::size_t>(60 * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int>(std::lround(512 + 200 * wave(i / kRate)));
    return samples;
}

// One period's shape, from -1 to 1, at phase 0 to 1.
double Shaped(const std::string& shape, double phase)
{
    if (shape == "rectified sine")
        return 2 * std::sin(M_PI * phase) - 1;
    if (shape == "decaying jump")
        return 2 * std::exp(-6 * phase) - 1;
    if (shape == "rising ramp")
        return 2 * phase - 1;
    if (shape == "falling ramp")
        return 1 - 2 * phase;
    if (shape == "sine")
        return std::sin(2 * M_PI * phase);
    if (shape == "square")
        return phase < 0.5 ? 1 : -1;
    return 1 - 4 * std::fabs(phase - 0.5); // triangle
}

// Waves of steep edges, cusps or slow slopes: the two detectors agree on
// them, and their kurtosis is high, but they have no QRS complex (a
// rectified sine at 0.6 to 1 Hz, the decaying jumps and the sawtooths
// were judged good and given their frequency as a heart rate).
TEST(SignalQuality, AFunctionGeneratorsWavesAreNotEcgLike)
{
    const char* const shapes[] = {"rectified sine", "decaying jump", "rising ramp", "falling ramp",
                                  "sine",           "square",        "triangle"};
    for (const char* shape : shapes) {
        for (double hertz : {0.6, 0.8, 1.0, 1.5, 2.0}) {
            const double period = 1.0 / hertz;
            const SignalQuality quality =
                Judged(Generated([&](double t) { return Shaped(shape, std::fmod(t, period) / period); }));
            for (const QualityWindow& window : quality.Windows())
                ASSERT_EQ(window.Judged(), Verdict::NotEcgLike) << shape << " at " << hertz << " Hz";
        }
    }
}

} // namespace
