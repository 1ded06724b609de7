// A bench of morphologies whose every beat is known, made with the
// synthetic-ECG model of McSharry et al. (2003): tall P and T waves,
// inverted and wide QRS complexes, premature ventricular beats in
// bigeminy, pacemaker spikes, pauses and 2:1 block, rates from 35 to 200
// a minute, sinus arrhythmia. On each the beats must be found as the model
// placed them, the signal judged good and the heart rate right.
#include "EcgReference.h"
#include "PcmSample.h"
#include "HeartRate.h"
#include "Judged.h"
#include "SignalQuality.h"
#include "SyntheticEcg.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 480.0;
constexpr double kSeconds = 120.0;
const auto kTolerance = static_cast<std::size_t>(0.150 * kRate);

enum Wave { P, Q, R, S, T };

// A beat's shape at a heart rate: the QRS keeps its duration and height;
// P and T widen and move with the interval as ECGSYN has them (by the
// square root of the rate), keeping their height.
BeatShape AtRate(BeatShape shape, double bpm)
{
    const double qrs = bpm / 60.0, waves = std::sqrt(bpm / 60.0);
    for (Wave w : {Q, R, S}) {
        shape[w].theta *= qrs;
        shape[w].b *= qrs;
        shape[w].a /= qrs * qrs;
    }
    for (Wave w : {P, T}) {
        shape[w].theta *= waves;
        shape[w].b *= waves;
        shape[w].a /= waves * waves;
    }
    return shape;
}

// A wider QRS of the same height: each of its events `times` as wide.
BeatShape Widened(BeatShape shape, double times)
{
    for (Wave w : {Q, R, S}) {
        shape[w].b *= times;
        shape[w].a /= times * times;
    }
    return shape;
}

// Beats until the recording is long enough, each from `beat(k)`.
std::vector<SyntheticBeat> Rhythm(const std::function<SyntheticBeat(std::size_t)>& beat)
{
    std::vector<SyntheticBeat> beats;
    for (double t = 0; t < kSeconds - 1;) {
        beats.push_back(beat(beats.size()));
        t += beats.back().interval;
    }
    return beats;
}

std::vector<SyntheticBeat> Steady(double bpm, BeatShape shape)
{
    return Rhythm([=](std::size_t) { return SyntheticBeat{60.0 / bpm, shape}; });
}

struct Morphology {
    std::string name;
    std::vector<SyntheticBeat> beats;
};

std::vector<Morphology> Bench()
{
    std::vector<Morphology> bench;
    BeatShape tallT = NormalBeat(), tallP = NormalBeat(), inverted = NormalBeat();
    tallT[T].a *= 2.5;
    tallP[P].a *= 3.0;
    for (Wave w : {Q, R, S})
        inverted[w].a = -inverted[w].a;
    bench.push_back({"normal, 60 bpm", Steady(60, NormalBeat())});
    bench.push_back({"tall T waves", Steady(60, tallT)});
    bench.push_back({"tall P waves", Steady(60, tallP)});
    bench.push_back({"an inverted QRS", Steady(60, inverted)});
    bench.push_back({"a wide QRS (about 150 ms)", Steady(60, Widened(NormalBeat(), 1.6))});
    for (double bpm : {35.0, 100.0, 150.0, 200.0})
        bench.push_back({std::to_string(static_cast<int>(bpm)) + " bpm", Steady(bpm, AtRate(NormalBeat(), bpm))});
    double t = 0.0;
    bench.push_back({"sinus arrhythmia (15 % at 0.25 Hz)", Rhythm([&](std::size_t) {
                         const double interval = 1.0 + 0.15 * std::sin(2 * M_PI * 0.25 * t);
                         t += interval;
                         return SyntheticBeat{interval, NormalBeat()};
                     })});
    // A premature ventricular beat after every normal one: early, wide,
    // with no P wave and its T wave the other way, then a full pause.
    BeatShape ectopic = Widened(inverted, 1.6);
    ectopic[P].a = 0.0;
    ectopic[T].a = -2.0 * ectopic[T].a;
    bench.push_back({"ventricular bigeminy", Rhythm([&](std::size_t k) {
                         return k % 2 == 0 ? SyntheticBeat{0.6, NormalBeat()} : SyntheticBeat{1.4, ectopic};
                     })});
    bench.push_back({"pacemaker spikes 40 ms before each QRS", Rhythm([](std::size_t) {
                         SyntheticBeat beat{60.0 / 70, AtRate(NormalBeat(), 70)};
                         beat.spikeBefore = 0.040;
                         return beat;
                     })});
    bench.push_back({"a 3 s pause every 10 beats", Rhythm([](std::size_t k) {
                         return SyntheticBeat{k % 10 == 9 ? 3.0 : 0.8, AtRate(NormalBeat(), 75)};
                     })});
    bench.push_back({"2:1 block (atria 80 a minute)", Rhythm([](std::size_t) {
                         SyntheticBeat beat{1.5, AtRate(NormalBeat(), 40)};
                         beat.blockedP = true;
                         return beat;
                     })});
    return bench;
}

TEST(MorphologyBench, EachIsFoundJudgedGoodAndGivesItsRate)
{
    for (const Morphology& morphology : Bench()) {
        const SyntheticEcg ecg = MakeEcg(morphology.beats, kRate);
        const SignalQuality quality = Judged(ecg.samples, kRate);
        const std::vector<std::size_t>& beats = quality.Beats();
        const std::size_t matched = Matched(beats, ecg.beats, kTolerance);
        const double sensitivity = 100.0 * static_cast<double>(matched) / static_cast<double>(ecg.beats.size());
        const double predictivity = beats.empty() ? 0.0 : 100.0 * static_cast<double>(matched) / static_cast<double>(beats.size());
        // The beats' refined times lie at the R waves (within 20 ms: the
        // model's wide complexes have their extreme a little after the R
        // event's angle): a pacemaker's spike 40 ms before its QRS must not
        // draw them.
        std::size_t off = 0, timed = 0;
        for (const std::vector<double>& run : quality.GoodRuns())
            for (double time : run) {
                const auto next = std::lower_bound(ecg.beats.begin(), ecg.beats.end(), static_cast<std::size_t>(time));
                double nearest = next == ecg.beats.end() ? 1e9 : static_cast<double>(*next) - time;
                if (next != ecg.beats.begin())
                    nearest = std::min(nearest, time - static_cast<double>(*(next - 1)));
                off += nearest * 1000.0 / kRate > 20.0 ? 1 : 0;
                ++timed;
            }
        EXPECT_LE(off, timed / 200) << morphology.name << ": beats more than 20 ms off their R waves";
        const double bpm = HeartRateOf(quality.GoodRuns(), kRate).mean;
        const double truth = HeartRateOf(OneRun(ecg.beats), kRate).mean;
        std::printf("%-40s Se %6.2f %%, +P %6.2f %%, good windows %2zu of %zu, heart rate %5.1f bpm (truth %5.1f)\n",
                    morphology.name.c_str(), sensitivity, predictivity, quality.GoodWindows(),
                    quality.Windows().size(), bpm, truth);
        EXPECT_GE(sensitivity, 99.5) << morphology.name;
        EXPECT_GE(predictivity, 99.5) << morphology.name;
        EXPECT_EQ(quality.GoodWindows(), quality.Windows().size()) << morphology.name;
        EXPECT_NEAR(bpm, truth, 1.0) << morphology.name;
    }
}

// A rhythm with no two normal beats in a row has its rate from all its
// beats (119 intervals in 118.6 s, the last pair cut short: 60.2 bpm;
// every 10 at 60.0), and no heart-rate variability, which it says rather
// than printing nothing.
TEST(MorphologyBench, BigeminyGivesItsRateAndTellsWhyNoVariability)
{
    std::vector<Morphology> bench = Bench();
    const auto bigeminy = std::find_if(bench.begin(), bench.end(),
                                       [](const Morphology& m) { return m.name == "ventricular bigeminy"; });
    ASSERT_NE(bigeminy, bench.end());
    const std::string file = TemporaryFile(PcmFileBytes(MakeEcg(bigeminy->beats, kRate).samples));
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {file});
    std::remove(file.c_str());
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* line : {"\nheart rate: 60.2 bpm (10-beat windows: 60.0 bpm at ", " to 60.0 bpm at ",
                             ") from 2 min of good signal",
                             "\nheart-rate variability: not given: 0 s of normal-to-normal intervals, 5 min needed\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

} // namespace
