// A bench of morphologies whose every beat is known, made with the
// synthetic-ECG model of McSharry et al. (2003): tall P and T waves,
// inverted and wide QRS complexes, premature ventricular beats in
// bigeminy, pauses and 2:1 block, rates from 35 to 200 a minute, sinus
// arrhythmia. On each the beats must be found as the model placed them,
// the signal judged good and the heart rate right. Then paced rhythms, the
// pacemaker's spikes captured by a QRS or not: each beat at its QRS's R
// peak, none at a spike.
#include "BundledEcg.h"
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
#include <string>
#include <vector>

namespace {

constexpr double kSeconds = 120.0;
const auto kTolerance = static_cast<std::size_t>(kBeatMatchSeconds * kBoardRate);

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

// Beats until the recording is long enough, each from `beat(k)`: the
// model's or drawn ones.
template <typename MakeBeat>
auto Rhythm(MakeBeat beat)
{
    std::vector<decltype(beat(std::size_t{0}))> beats;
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

// How far `time` lies from the nearest of `samples` (in order), in samples.
double Nearest(const std::vector<std::size_t>& samples, double time)
{
    const auto next = std::lower_bound(samples.begin(), samples.end(), time,
                                       [](std::size_t sample, double t) { return static_cast<double>(sample) < t; });
    double nearest = next == samples.end() ? HUGE_VAL : static_cast<double>(*next) - time;
    if (next != samples.begin())
        nearest = std::min(nearest, time - static_cast<double>(*(next - 1)));
    return nearest;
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
        const SyntheticEcg ecg = MakeEcg(morphology.beats, kBoardRate);
        const SignalQuality quality = Judged(ecg.samples, kBoardRate);
        const std::vector<std::size_t>& beats = quality.Beats();
        const std::size_t matched = Matched(beats, ecg.beats, kTolerance);
        const double sensitivity = 100.0 * static_cast<double>(matched) / static_cast<double>(ecg.beats.size());
        const double predictivity = beats.empty() ? 0.0 : 100.0 * static_cast<double>(matched) / static_cast<double>(beats.size());
        // The beats' refined times lie at the R waves (within 20 ms: the
        // model's wide complexes have their extreme a little after the R
        // event's angle).
        std::size_t off = 0, timed = 0;
        for (const std::vector<double>& run : quality.GoodRuns())
            for (double time : run) {
                off += Nearest(ecg.beats, time) * 1000.0 / kBoardRate > 20.0 ? 1 : 0;
                ++timed;
            }
        EXPECT_LE(off, timed / 200) << morphology.name << ": beats more than 20 ms off their R waves";
        const double bpm = HeartRateOf(quality.GoodRuns(), kBoardRate).mean;
        const double truth = HeartRateOf(OneRun(ecg.beats), kBoardRate).mean;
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
    const std::string file = TemporaryFile(PcmFileBytes(MakeEcg(bigeminy->beats, kBoardRate).samples));
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {file});
    std::remove(file.c_str());
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* line : {"\nheart rate: 60.2 bpm (10-beat windows: 60.0 bpm at ", " to 60.0 bpm at ",
                             ") from 2 min of good signal",
                             "\nheart-rate variability: not given: 0 s of normal-to-normal intervals, 5 min needed\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// Paced rhythms are drawn wave by wave (DrawEcg), each wave in its place in
// seconds whatever the intervals: a pulse that fails to capture leaves a
// pause, and the QRS complexes either side of it as they were.
struct PacedRhythm {
    std::string name;
    std::vector<DrawnBeat> beats;
};

// An asynchronous pacemaker's pulses every `every` s among sinus beats
// `rr` s apart; the heart follows none of them. Those near a QRS are left
// out: there the pacemaker would capture, or fuse with it.
template <typename MakeSpike>
std::vector<DrawnBeat> Asynchronous(double rr, double every, MakeSpike spike)
{
    constexpr double kAfterQrs = 0.150, kBeforeQrs = 0.120;
    std::vector<DrawnBeat> beats = Rhythm([=](std::size_t) { return DrawnBeat{rr, SinusBeat(rr)}; });
    double pulse = every;
    for (std::size_t k = 0; k < beats.size(); ++k)
        for (const double r = static_cast<double>(k) * rr; pulse < r + rr; pulse += every)
            if (pulse - r > kAfterQrs && pulse - r < rr - kBeforeQrs)
                beats[k].spikes.push_back(spike(pulse - r));
    return beats;
}

// A pacemaker's pulses of one height and length.
struct Pulse {
    std::string name;
    double mv;
    std::size_t samples;
};

// The rhythms with each pulse of `pulse`: first paced beats, the pulse
// before the QRS (or the P wave) it sets off, then pulses that nothing
// follows.
std::vector<PacedRhythm> PacedRhythms(const Pulse& pulse)
{
    const auto spike = [=](double at) { return PacingSpike{at, pulse.mv, pulse.samples}; };
    const double rr = 60.0 / 70;
    // A ventricular pacemaker's beat: a wide QRS, no P wave.
    const std::vector<TimedWave> paced = VentricularBeat(1.5);
    // A QRS as narrow as a sinus beat's, no P wave.
    std::vector<TimedWave> narrow = SinusBeat(rr);
    narrow.erase(narrow.begin());
    std::vector<TimedWave> dual = paced;
    dual.push_back({-0.22, 0.15, 0.025});
    return {
        {"ventricular pacing at 70 bpm, each spike 90 ms before the R wave",
         Rhythm([=](std::size_t) { return DrawnBeat{rr, paced, {spike(-0.090)}}; })},
        {"ventricular pacing, the QRS downwards, each spike 60 ms before its peak",
         Rhythm([=](std::size_t) { return DrawnBeat{rr, VentricularBeat(-1.0), {spike(-0.060)}}; })},
        {"His-bundle pacing: a narrow QRS, each spike 80 ms before its R wave",
         Rhythm([=](std::size_t) { return DrawnBeat{rr, narrow, {spike(-0.080)}}; })},
        // Within the reach before the detector's beat where its R peak is
        // looked for.
        {"a narrow QRS, each spike 40 ms before its R wave",
         Rhythm([=](std::size_t) { return DrawnBeat{rr, narrow, {spike(-0.040)}}; })},
        {"atrial pacing: a spike 40 ms before each P wave",
         Rhythm([=](std::size_t) { return DrawnBeat{rr, SinusBeat(rr), {spike(-0.200)}}; })},
        {"dual-chamber pacing: a spike before each P wave and one before each QRS",
         Rhythm([=](std::size_t) { return DrawnBeat{rr, dual, {spike(-0.260), spike(-0.090)}}; })},
        {"ventricular pacing, every 4th spike not captured: a pause with a spike in it",
         Rhythm([=](std::size_t k) {
             return k % 4 == 3 ? DrawnBeat{2 * rr, paced, {spike(-0.090), spike(rr - 0.090)}}
                               : DrawnBeat{rr, paced, {spike(-0.090)}};
         })},
        {"ventricular pacing, every other spike not captured (35 bpm)",
         Rhythm([=](std::size_t) { return DrawnBeat{2 * rr, paced, {spike(-0.090), spike(rr - 0.090)}}; })},
        {"an asynchronous pacemaker's spikes every 1.1 s between sinus beats at 75 bpm",
         Asynchronous(0.8, 1.1, spike)},
        // The heart's own QRS came first, and the pacemaker fired into it.
        {"pseudofusion: each spike on the upstroke of a sinus beat's R wave, 20 ms before its peak",
         Rhythm([=](std::size_t) { return DrawnBeat{rr, SinusBeat(rr), {spike(-0.020)}}; })},
    };
}

// The refiner times each beat at its QRS's extreme on the ECG low-passed
// forwards and backwards (which delays nothing), between samples by a
// parabola: within a fraction of a sample of the R wave's peak. The drawing
// has that peak within half a sample of its beat's sample (the waves
// beside a ventricular R wave move it by under 1 ms). Two samples leave a
// margin; a beat at a spike lies 20 ms (10 samples) or more off its R wave.
constexpr double kRPeakSamples = 2.0;

// The beats more than kRPeakSamples from every R wave: how many, and the
// first few by their time and their distance from the nearest R wave and
// the nearest spike.
std::string OffTheirRWaves(const std::vector<double>& times, const SyntheticEcg& ecg)
{
    constexpr std::size_t kShown = 3;
    std::vector<std::size_t> spikes = ecg.spikes;
    std::sort(spikes.begin(), spikes.end());
    std::size_t count = 0;
    std::string shown;
    for (double time : times) {
        const double fromR = Nearest(ecg.beats, time);
        if (fromR <= kRPeakSamples || ++count > kShown)
            continue;
        char line[100];
        std::snprintf(line, sizeof line, "\n  at %.3f s: %.1f ms from the nearest R wave, %.1f ms from a spike",
                      time / kBoardRate, fromR * 1000.0 / kBoardRate, Nearest(spikes, time) * 1000.0 / kBoardRate);
        shown += line;
    }
    return count == 0 ? "" : std::to_string(count) + " beats off their R waves" + shown;
}

// Each pulse 5 mV tall in one sample, or 20 mV in two, cut off at full
// scale: neither a beat, nor a QRS for the second detector, nor clipping,
// and the rate the QRS complexes'.
TEST(PacedRhythms, EachBeatIsAtItsRWaveNoneAtASpikeNoneClippedAndTheRateIsTheQrsComplexes)
{
    const Pulse pulses[] = {{"5 mV in one sample", 5.0, 1}, {"20 mV in two samples, at full scale", 20.0, 2}};
    for (const Pulse& pulse : pulses)
        for (const PacedRhythm& rhythm : PacedRhythms(pulse)) {
            const std::string what = rhythm.name + ", spikes " + pulse.name;
            const SyntheticEcg ecg = DrawEcg(rhythm.beats, kBoardRate);
            const SignalQuality quality = Judged(ecg.samples, kBoardRate);
            EXPECT_EQ(quality.Times().size(), ecg.beats.size()) << what;
            const std::string off = OffTheirRWaves(quality.Times(), ecg);
            EXPECT_TRUE(off.empty()) << what << ": " << off;
            // The second detector's beats, which vouch for them, are one a
            // QRS too, within the 150 ms the two detectors' are matched in.
            const std::vector<std::size_t>& second = quality.LengthTransformBeats();
            EXPECT_EQ(second.size(), ecg.beats.size()) << what << ": the second detector's";
            EXPECT_EQ(Matched(second, ecg.beats, kTolerance), ecg.beats.size()) << what << ": the second detector's";
            std::size_t clipped = 0;
            for (const QualityWindow& window : quality.Windows())
                clipped += window.clipped;
            EXPECT_EQ(clipped, 0u) << what;
            EXPECT_EQ(quality.GoodWindows(), quality.Windows().size()) << what;
            const double truth = HeartRateOf(OneRun(ecg.beats), kBoardRate).mean;
            EXPECT_NEAR(HeartRateOf(quality.GoodRuns(), kBoardRate).mean, truth, 0.1) << what;
        }
}

} // namespace
