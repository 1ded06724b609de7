// What a window is judged on clean ECGs whose T and P waves are tall or
// late, and on waves that are not an ECG at all: the second detector (the
// length transform) must find the QRS complexes only, and a function
// generator's waves must be told as not ECG-like, never given a rate.
#include "BundledEcg.h"
#include "EcgReference.h"
#include "HeartRate.h"
#include "Judged.h"
#include "PcmSample.h"
#include "SignalQuality.h"
#include "SyntheticEcg.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const auto kTolerance = static_cast<std::size_t>(0.150 * kBoardRate);

// Two minutes of beats, each from its start time.
SyntheticEcg Synthetic(const std::function<SyntheticBeat(double)>& beat)
{
    std::vector<SyntheticBeat> beats;
    for (double t = 0; t < 119;) {
        beats.push_back(beat(t));
        t += beats.back().interval;
    }
    return MakeEcg(beats, kBoardRate, kCountsPerMv);
}

SyntheticEcg Steady(double bpm, TWave t)
{
    return Synthetic([=](double) { return SyntheticBeat{60.0 / bpm, BeatInTime(60.0 / bpm, t)}; });
}

struct CleanCase {
    std::string what;
    SyntheticEcg recording;
};

std::vector<CleanCase> CleanEcgs()
{
    std::vector<CleanCase> cases;
    struct Row {
        double bpm;
        TWave t;
    };
    const Row rows[] = {
        {40, {0.5, 0.035, 0.45}},  {40, {0.9, 0.035, 0.35}},  {40, {1.2, 0.035, 0.45}},  {40, {1.2, 0.060, 0.45}},
        {60, {0.7, 0.035, 0.25}},  {60, {0.9, 0.035, 0.45}},  {60, {1.2, 0.035, 0.35}},  {60, {1.2, 0.060, 0.35}},
        {80, {0.7, 0.035, 0.35}},  {80, {1.2, 0.035, 0.25}},  {80, {1.2, 0.060, 0.35}},  {100, {0.9, 0.035, 0.35}},
        {100, {1.2, 0.035, 0.25}}, {100, {1.2, 0.060, 0.35}}, {150, {0.7, 0.035, 0.25}}, {150, {1.2, 0.060, 0.25}},
    };
    for (const Row& row : rows)
        cases.push_back({"T wave " + std::to_string(row.t.mv).substr(0, 3) + " mV, sigma " +
                             std::to_string(static_cast<int>(row.t.sigma * 1000)) + " ms, " +
                             std::to_string(row.t.after).substr(0, 4) + " s after R, " +
                             std::to_string(static_cast<int>(row.bpm)) + " bpm",
                         Steady(row.bpm, row.t)});
    // A long QT: the T wave's peak 440 ms after the R wave.
    cases.push_back({"long QT, 50 bpm", Steady(50, {0.9, 0.060, 0.44})});
    // Sinus arrhythmia (a fifth of the interval, at 0.2 Hz) with P waves
    // 0.5 and 0.7 times the QRS's height.
    for (double p : {0.5, 0.7})
        cases.push_back({"sinus arrhythmia, P " + std::to_string(p).substr(0, 3) + " mV", Synthetic([=](double t) {
                             const double interval = 0.85 + 0.2 * std::sin(2 * M_PI * 0.2 * t);
                             return SyntheticBeat{interval, BeatInTime(interval, {0.4, 0.060, 0.28}, 1.0, kNormalQrsSigma, p)};
                         })});
    // QRS complexes alternating in height, every other one at 0.4 of the
    // others (the length transform lost every other one).
    cases.push_back({"QRS heights alternating, 75 bpm", Synthetic([k = 0](double) mutable {
                         return SyntheticBeat{0.8, BeatInTime(0.8, {0.2, 0.060, 0.30}, k++ % 2 == 0 ? 1.0 : 0.4)};
                     })});
    for (double t : {0.6, 1.0, 1.2})
        cases.push_back({"EC13 tall T, " + std::to_string(t).substr(0, 3) + " mV", Ec13TallTWave(t, 120, kBoardRate)});
    return cases;
}

// Both detectors find the QRS complexes only, so the windows are good and
// the rate is the heart's: the length transform took tall and late T waves
// for beats (333 false beats on a long QT, half its beats on peaked T waves
// of 0.7 mV), Pan-Tompkins every T wave of 0.9 mV at 60 bpm.
TEST(SignalQuality, CleanEcgsWithTallTWavesAreGoodAndGiveTheirQrsOnly)
{
    for (const CleanCase& c : CleanEcgs()) {
        const SignalQuality quality = Judged(c.recording.samples, kBoardRate);
        const std::vector<std::size_t>& truth = c.recording.beats;
        for (const std::vector<std::size_t>* beats : {&quality.Beats(), &quality.LengthTransformBeats()}) {
            const std::size_t matched = Matched(*beats, truth, kTolerance);
            const std::size_t errors = truth.size() - matched + beats->size() - matched;
            const bool second = beats == &quality.LengthTransformBeats();
            // One beat may be missed or false while the thresholds are learnt.
            EXPECT_LE(errors, 1u) << c.what << (second ? ": the length transform" : ": Pan-Tompkins");
        }
        EXPECT_EQ(quality.GoodWindows(), quality.Windows().size()) << c.what;
        EXPECT_NEAR(HeartRateOf(quality.GoodRuns(), kBoardRate).mean, HeartRateOf(OneRun(truth), kBoardRate).mean, 1.0)
            << c.what;
    }
}

// Where the length transform misses every other QRS (at 240 bpm each
// comes as its 250 ms eye-closing period after the one before ends), the
// output says that it did and that the windows are good for the beats
// Pan-Tompkins found.
TEST(SignalQuality, TheOutputSaysWhichDetectorFailed)
{
    const std::string file = TemporaryFile(PcmFileBytes(Steady(240, {0.2, 0.035, 0.15}).samples));
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {file});
    std::remove(file.c_str());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"\ngood windows where the length transform missed QRS complexes or took other waves "
                             "for them: ",
                             "\nheart rate: 240.0 bpm"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    EXPECT_EQ(run.out.find("Pan-Tompkins missed"), std::string::npos) << run.out;
}

// A minute from a function generator, 400 counts peak to peak about the
// middle of the ADC's range.
std::vector<int> Generated(const std::function<double(double)>& wave)
{
    std::vector<int> samples(static_cast<std::size_t>(60 * kBoardRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int>(std::lround(512 + 200 * wave(i / kBoardRate)));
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
                Judged(Generated([&](double t) { return Shaped(shape, std::fmod(t, period) / period); }), kBoardRate);
            for (const QualityWindow& window : quality.Windows())
                ASSERT_EQ(window.Judged(), Verdict::NotEcgLike) << shape << " at " << hertz << " Hz";
        }
    }
}

} // namespace
