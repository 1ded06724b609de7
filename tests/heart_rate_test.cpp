// The heart rate as a heart-rate meter and a Holter report count it: every
// beat, premature ones and pauses included, over the time of good signal;
// its slowest and fastest 10 beats and where they are; the pauses. On beat
// trains worked out by hand, on rhythms whose every beat is known (deep
// breathing, sinus arrhythmia, pauses, premature beats, atrial
// fibrillation), and on the irregular rhythms and steps that ANSI/AAMI
// EC13 tests heart-rate meters with.
#include "BeatTrains.h"
#include "BundledEcg.h"
#include "EcgReference.h"
#include "HeartFigures.h"
#include "HeartRate.h"
#include "Judged.h"
#include "PcmSample.h"
#include "SyntheticEcg.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {


TEST(HeartRate, CountsEveryBeatOverTheTimeOfItsRuns)
{
    struct Case {
        const char* what;
        BeatRuns runs;
        double mean;              // bpm
        double lowest, lowestAt;  // bpm, s; 0 without a 10-beat window
        double highest, highestAt;
    };
    std::vector<int> missed = Repeated({800}, 30);
    missed[15] = 1600;
    std::vector<int> ectopic = Repeated({800}, 30);
    ectopic.insert(ectopic.begin() + 15, {400, 1200});
    // 20 intervals of 600 ms, then 20 of 1000 ms: the fastest 10 from the
    // first beat, the slowest from the 20th (at 1 s + 20 x 0.6 s).
    std::vector<int> steps = Repeated({600}, 20);
    steps.resize(40, 1000);
    const Case cases[] = {
        {"steady", {BeatsOfIntervals(Repeated({800}, 30))}, 75, 75, 1, 75, 1},
        // The first 10 holding the double interval start at the 6th beat.
        {"a missed beat counts as the pause it is", {BeatsOfIntervals(missed)}, 60.0 * 30 / 24.8, 60.0 * 10 / 8.8,
         5.8, 75, 1},
        // The fastest 10 end on the early beat, the slowest start with its
        // pause.
        {"an early beat and its pause are two beats", {BeatsOfIntervals(ectopic)}, 75, 60.0 * 10 / 8.4, 13.4,
         60.0 * 10 / 7.6, 5.8},
        {"bigeminy", {BeatsOfIntervals(Repeated({600, 1400}, 20))}, 60, 60, 1, 60, 1},
        {"a step in rate", {BeatsOfIntervals(steps)}, 75, 60, 13, 100, 1},
        // The gap between two runs is no interval; no run holds 10.
        {"two runs, each under 10 intervals", {BeatsOfIntervals(Repeated({1000}, 4)), BeatsOfIntervals(Repeated({500}, 6))},
         60.0 * 10 / 7, 0, 0, 0, 0},
        {"one interval", {{100, 900}}, 75, 0, 0, 0, 0},
        {"one beat is no interval", {{100}}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const HeartRate heart = HeartRateOf(c.runs, 1000);
        EXPECT_NEAR(heart.mean, c.mean, 1e-9) << c.what;
        EXPECT_EQ(heart.windowed, c.highest > 0) << c.what;
        if (!heart.windowed)
            continue;
        EXPECT_NEAR(heart.lowest.bpm, c.lowest, 1e-9) << c.what;
        EXPECT_NEAR(heart.lowest.at, c.lowestAt, 1e-9) << c.what;
        EXPECT_NEAR(heart.highest.bpm, c.highest, 1e-9) << c.what;
        EXPECT_NEAR(heart.highest.at, c.highestAt, 1e-9) << c.what;
    }
}

TEST(Pauses, AreTheGapsOfTwoSecondsOrMoreInsideARun)
{
    const BeatRuns runs = {{1000, 2000, 4000, 5990}, {9000, 10000, 15870}};
    const std::vector<Pause> pauses = PausesOf(runs, 1000);
    ASSERT_EQ(pauses.size(), 2u) << "2 s is one, 1.99 s and the gap between runs are not";
    EXPECT_DOUBLE_EQ(pauses[0].at, 2.0);
    EXPECT_DOUBLE_EQ(pauses[0].seconds, 2.0);
    EXPECT_DOUBLE_EQ(pauses[1].at, 10.0);
    EXPECT_DOUBLE_EQ(pauses[1].seconds, 5.87);
}

// Beats drawn one after the other for `seconds`: beat k, at t s, is
// `interval(k, t)` s before the next and shaped `waves(k, rr)`, rr the
// interval before it.
std::vector<DrawnBeat> Rhythm(double seconds, const std::function<double(std::size_t k, double t)>& interval,
                              const std::function<std::vector<TimedWave>(std::size_t k, double rr)>& waves)
{
    std::vector<DrawnBeat> beats;
    double rr = interval(0, 0.0);
    for (double t = 0.0; t < seconds - 1.5;) {
        const double next = interval(beats.size(), t);
        beats.push_back({next, waves(beats.size(), rr)});
        rr = next;
        t += next;
    }
    return beats;
}

std::vector<TimedWave> Sinus(std::size_t, double rr)
{
    return SinusBeat(rr);
}

// Breathing at `perMinute` moves the intervals around `mean` s, the longest
// (breathing out) `ei` times the shortest (breathing in).
std::vector<DrawnBeat> SinusArrhythmia(double seconds, double mean, double ei, double perMinute)
{
    const double depth = (ei - 1) / (ei + 1);
    return Rhythm(
        seconds, [=](std::size_t, double t) { return mean * (1 + depth * std::sin(2 * M_PI * perMinute / 60 * t)); },
        Sinus);
}

// Sinus bradycardia at 50 bpm whose node stops for 2 to 5.9 s after every
// 8th beat.
std::vector<DrawnBeat> BradycardiaWithPauses(double seconds)
{
    return Rhythm(
        seconds,
        [](std::size_t k, double) { return k % 8 == 7 ? 2.0 + 3.9 * static_cast<double>(k / 8 % 5) / 4 : 1.2; },
        Sinus);
}

// The sinus rate rising evenly from 60 to 100 bpm, every 6th beat a
// premature ventricular one at 60 % of the interval, with its compensatory
// pause.
std::vector<DrawnBeat> RisingWithPrematureBeats(double seconds)
{
    return Rhythm(
        seconds,
        [=](std::size_t k, double t) {
            const double sinus = 60.0 / (60.0 + 40.0 * t / seconds);
            return sinus * (k % 6 == 4 ? 0.6 : k % 6 == 5 ? 1.4 : 1.0);
        },
        [](std::size_t k, double rr) { return k % 6 == 5 ? VentricularBeat(-1.5) : SinusBeat(rr); });
}

// Atrial fibrillation: no P wave, fibrillatory waves of 0.05 mV six times a
// second, and intervals at random from 0.43 to 1.0 s.
std::vector<DrawnBeat> AtrialFibrillation(double seconds)
{
    std::mt19937 random(2024);
    return Rhythm(
        seconds,
        [&](std::size_t, double) { return 0.43 + 0.57 * static_cast<double>(random()) / std::mt19937::max(); },
        [](std::size_t, double rr) {
            std::vector<TimedWave> waves = SinusBeat(rr);
            waves.erase(waves.begin()); // the P wave
            for (double at = 0.0; at < rr; at += 1.0 / 6)
                waves.push_back({-at, 0.05, 0.03});
            return waves;
        });
}

struct Known {
    std::string name;
    SyntheticEcg ecg;
};

std::vector<Known> Rhythms()
{
    return {
        {"deep breathing, 6 a minute, E:I 1.4", DrawEcg(SinusArrhythmia(180, 60.0 / 68, 1.4, 6), kBoardRate)},
        {"deep breathing, 6 a minute, E:I 1.5", DrawEcg(SinusArrhythmia(180, 60.0 / 68, 1.5, 6), kBoardRate)},
        {"deep breathing, 6 a minute, E:I 1.6", DrawEcg(SinusArrhythmia(180, 60.0 / 68, 1.6, 6), kBoardRate)},
        {"100 bpm, 25 % sinus arrhythmia", DrawEcg(SinusArrhythmia(120, 0.6, 1.25 / 0.75, 15), kBoardRate)},
        {"an athlete at 35 bpm, 28 % sinus arrhythmia",
         DrawEcg(SinusArrhythmia(240, 60.0 / 35, 1.28 / 0.72, 12), kBoardRate)},
        {"sinus bradycardia with pauses up to 5.9 s", DrawEcg(BradycardiaWithPauses(300), kBoardRate)},
        {"60 rising to 100 bpm, a premature ventricular beat in 6", DrawEcg(RisingWithPrematureBeats(400), kBoardRate)},
        {"atrial fibrillation", DrawEcg(AtrialFibrillation(180), kBoardRate)},
    };
}

// The known beats' rate over `count` intervals from beat `first`, or over
// all of them.
double KnownRate(const std::vector<std::size_t>& beats, std::size_t first = 0, std::size_t count = 0)
{
    const std::size_t last = count > 0 ? first + count : beats.size() - 1;
    return 60.0 * static_cast<double>(last - first) * kBoardRate / static_cast<double>(beats[last] - beats[first]);
}

// The rate of the 10 known beats after the one nearest `at` s.
double KnownWindowAt(const std::vector<std::size_t>& beats, double at)
{
    const auto first = std::min_element(beats.begin(), beats.end(), [&](std::size_t a, std::size_t b) {
        return std::fabs(static_cast<double>(a) / kBoardRate - at) <
               std::fabs(static_cast<double>(b) / kBoardRate - at);
    });
    const auto k = static_cast<std::size_t>(first - beats.begin());
    return k + kRateWindowBeats < beats.size() ? KnownRate(beats, k, kRateWindowBeats) : 0.0;
}

// The slowest and fastest 10 known beats.
std::pair<double, double> KnownExtremes(const std::vector<std::size_t>& beats)
{
    std::vector<double> windows;
    for (std::size_t k = 0; k + kRateWindowBeats < beats.size(); ++k)
        windows.push_back(KnownRate(beats, k, kRateWindowBeats));
    return {*std::min_element(windows.begin(), windows.end()), *std::max_element(windows.begin(), windows.end())};
}

// Every beat is counted as it comes, so the rate and its extremes are the
// known beats' own, the mean lies between its extremes, and each extreme
// is told where those 10 beats are.
TEST(HeartRate, IsTheKnownBeatsRateWhateverTheRhythm)
{
    for (const Known& known : Rhythms()) {
        const SignalQuality quality = Judged(known.ecg.samples, kBoardRate);
        const HeartFigures heart = HeartFiguresOf(quality, kBoardRate);
        const double truth = KnownRate(known.ecg.beats);
        const auto [lowest, highest] = KnownExtremes(known.ecg.beats);
        std::printf("%-56s %5.1f bpm (%5.1f to %5.1f; truth %5.1f, %5.1f to %5.1f), %zu pauses (truth %zu), "
                    "good windows %zu of %zu\n",
                    known.name.c_str(), heart.rate.mean, heart.rate.lowest.bpm, heart.rate.highest.bpm, truth, lowest,
                    highest, heart.pauses.size(), PausesOf(quality.GoodRuns(known.ecg.beats), kBoardRate).size(),
                    heart.good, heart.windows);
        ASSERT_EQ(heart.noRate, NoRate::None) << known.name;
        EXPECT_NEAR(heart.rate.mean, truth, 0.02 * truth) << known.name;
        ASSERT_TRUE(heart.rate.windowed) << known.name;
        EXPECT_NEAR(heart.rate.lowest.bpm, lowest, 0.02 * lowest) << known.name;
        EXPECT_NEAR(heart.rate.highest.bpm, highest, 0.02 * highest) << known.name;
        EXPECT_LE(heart.rate.lowest.bpm, heart.rate.mean) << known.name;
        EXPECT_GE(heart.rate.highest.bpm, heart.rate.mean) << known.name;
        for (const RateWindow& window : {heart.rate.lowest, heart.rate.highest})
            EXPECT_NEAR(KnownWindowAt(known.ecg.beats, window.at), window.bpm, 0.02 * window.bpm)
                << known.name << ": the 10 beats at " << window.at << " s";
        // The known beats' own pauses in the same good windows.
        EXPECT_EQ(heart.pauses.size(), PausesOf(quality.GoodRuns(known.ecg.beats), kBoardRate).size()) << known.name;
    }
}

// What the tool prints for a recording, its heart-rate and pause lines.
std::string HeartLines(const std::vector<int>& samples, const std::vector<std::string>& options = {})
{
    const std::string file = TemporaryFile(PcmFileBytes(samples));
    std::vector<std::string> args = options;
    args.push_back(file);
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, args);
    std::remove(file.c_str());
    EXPECT_EQ(run.status, 0) << run.err;
    std::string lines;
    const std::regex heart("^(heart rate|pauses): .*$", std::regex::multiline);
    for (auto match = std::sregex_iterator(run.out.begin(), run.out.end(), heart); match != std::sregex_iterator();
         ++match)
        lines += match->str() + "\n";
    return lines;
}

// Steady beats at `bpm` for `seconds`.
std::vector<int> Steady(double bpm, double seconds)
{
    return DrawEcg(Rhythm(seconds, [=](std::size_t, double) { return 60.0 / bpm; }, Sinus), kBoardRate).samples;
}

TEST(AnalyzeCommand, TellsTheRateItsExtremesAndWhereThePausesAre)
{
    // Beats at 60 bpm, one gap of 3 s after the 66th (at 1:05.5), then on
    // for over an hour, from the hour on.
    std::vector<DrawnBeat> paused = Rhythm(3700, [](std::size_t, double) { return 1.0; }, Sinus);
    paused[65].interval = 3.0;
    const struct {
        const char* what;
        std::vector<int> samples;
        std::vector<std::string> options;
        const char* lines; // a regular expression
    } cases[] = {
        {"steady", Steady(75, 120), {},
         "^heart rate: 75.0 bpm \\(10-beat windows: 75.0 bpm at [01]:[0-5][0-9] to 75.0 bpm at [01]:[0-5][0-9]\\) from 1 "
         "min 59 s of good signal of 1 min 59 s\npauses: none of 2 s or more\n$"},
        {"fewer than 10 intervals", Steady(48, 12), {},
         "^heart rate: 48.0 bpm \\(no 10-beat window in good signal\\) from 11 s of good signal of 11 s\n"},
        {"a pause", DrawEcg(std::vector<DrawnBeat>(paused.begin(), paused.begin() + 120), kBoardRate).samples, {},
         "\npauses: 1 of 2 s or more, 3.00 s at 1:05\n$"},
        {"after the first hour, the times from the recording's start", DrawEcg(paused, kBoardRate).samples,
         {"--from", "3600"}, "\\(10-beat windows: 60.0 bpm at 1:0[01]:[0-5][0-9] to 60.0 bpm at 1:0[01]:[0-5][0-9]\\)"},
    };
    for (const auto& c : cases) {
        const std::string lines = HeartLines(c.samples, c.options);
        EXPECT_TRUE(std::regex_search(lines, std::regex(c.lines))) << c.what << "\n" << lines;
    }
}

// ANSI/AAMI EC13's irregular rhythms, its steps in rate and its tall T
// wave: the rate printed is the rate the beats come at.
TEST(AnalyzeCommand, PrintsTheBeatRateOfEc13sRhythms)
{
    constexpr double kSeconds = 60;
    const Known cases[] = {
        {"ventricular bigeminy, 80 bpm", Ec13IrregularRhythm(Ec13Rhythm::VentricularBigeminy, kSeconds, kBoardRate)},
        {"slow alternating ventricular bigeminy, 60 bpm",
         Ec13IrregularRhythm(Ec13Rhythm::SlowAlternatingBigeminy, kSeconds, kBoardRate)},
        {"rapid alternating ventricular bigeminy, 120 bpm",
         Ec13IrregularRhythm(Ec13Rhythm::RapidAlternatingBigeminy, kSeconds, kBoardRate)},
        {"bidirectional systoles, 90 bpm",
         Ec13IrregularRhythm(Ec13Rhythm::BidirectionalSystoles, kSeconds, kBoardRate)},
        {"80 to 120 bpm", Ec13RateStep(120, kSeconds, kBoardRate)},
        {"80 to 40 bpm", Ec13RateStep(40, kSeconds, kBoardRate)},
        {"the tall T wave, 1.2 mV, 80 bpm", Ec13TallTWave(1.2, kSeconds, kBoardRate)},
    };
    for (const Known& c : cases) {
        const double truth = KnownRate(c.ecg.beats);
        const std::string lines = HeartLines(c.ecg.samples);
        std::smatch printed;
        ASSERT_TRUE(std::regex_search(lines, printed, std::regex("^heart rate: ([0-9.]+) bpm"))) << c.name << "\n"
                                                                                                  << lines;
        std::printf("%-50s %s bpm (truth %.2f)\n", c.name.c_str(), printed[1].str().c_str(), truth);
        EXPECT_NEAR(std::stod(printed[1]), truth, 0.005 * truth) << c.name << "\n" << lines;
    }
}

} // namespace
