// The frequency a scope shows, the fundamental by YIN, and the averaged
// spectrum's highest peak, on the board's waves, squares of other duties,
// noise, a flat line, ECGs whose period holds or wanders, and the bundled
// ECG; and the tool's lines for them.
#include "BoardWaveform.h"
#include "BundledEcg.h"
#include "PcmSample.h"
#include "Periodogram.h"
#include "SyntheticEcg.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<int> BoardWave(WaveShape shape, double frequency, double seconds)
{
    WaveSettings settings;
    settings.shape = shape;
    settings.frequency = frequency;
    settings.amplitude = 300;
    std::vector<int> samples;
    for (long long n = 0; n < static_cast<long long>(seconds * kBoardRate); ++n)
        samples.push_back(WaveSample(settings, n));
    return samples;
}

// A square wave high for `duty` of each period.
std::vector<int> Square(double frequency, double duty, double seconds)
{
    std::vector<int> samples;
    for (long long n = 0; n < static_cast<long long>(seconds * kBoardRate); ++n) {
        const double phase = std::fmod(frequency * static_cast<double>(n) / kBoardRate, 1.0);
        samples.push_back(phase < duty ? 800 : 200);
    }
    return samples;
}

std::vector<int> WhiteNoise(double seconds, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(512, 100);
    std::vector<int> samples;
    for (long long n = 0; n < static_cast<long long>(seconds * kBoardRate); ++n)
        samples.push_back(std::clamp(static_cast<int>(std::lround(noise(random))), 0, 1023));
    return samples;
}

std::vector<int> EcgSeconds(double seconds)
{
    std::vector<int> samples = BundledEcg().samples;
    samples.resize(std::min(samples.size(), static_cast<std::size_t>(seconds * kBoardRate)));
    return samples;
}

// A heart whose beats come `bpm` a minute on average for 5 min, each
// interval set by `intervalAt` (the time and the mean interval give it).
template <typename IntervalAt>
std::vector<int> Heart(double bpm, IntervalAt intervalAt)
{
    std::vector<SyntheticBeat> beats;
    const double mean = 60.0 / bpm;
    for (double t = 0; t < 300;) {
        const double interval = intervalAt(t, mean);
        beats.push_back({interval, BeatInTime(interval, TWave{0.3, 0.04, 0.3 * std::sqrt(interval)}, 3.0)});
        t += interval;
    }
    return MakeEcg(beats, kBoardRate, kCountsPerMv).samples;
}

// A sinus arrhythmia: the interval swings by `swing` of it with each breath
// (4 s).
std::vector<int> SinusArrhythmia(double bpm, double swing)
{
    return Heart(bpm, [swing](double t, double mean) { return mean * (1 + swing * std::sin(2 * M_PI * t / 4)); });
}

// Intervals drawn around the mean with a spread of `spread` of it: a
// Gaussian, or as in atrial fibrillation, anything from 0.64 to 1.36 of it.
std::vector<int> Jittered(double bpm, double spread, bool fibrillation, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> gaussian(1.0, spread);
    std::uniform_real_distribution<double> uniform(0.64, 1.36);
    return Heart(bpm, [&](double, double mean) { return mean * (fibrillation ? uniform(random) : gaussian(random)); });
}

// The samples with white noise of `sd` counts added.
std::vector<int> Noisy(std::vector<int> samples, double sd)
{
    std::mt19937 random(10);
    std::normal_distribution<double> noise(0, sd);
    for (int& sample : samples)
        sample = std::clamp(sample + static_cast<int>(std::lround(noise(random))), 0, 1023);
    return samples;
}

// A 5 Hz tone of 4 counts in white noise of 100.
std::vector<int> ToneInNoise(double seconds)
{
    std::vector<int> samples = WhiteNoise(seconds, 13);
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] += static_cast<int>(std::lround(4 * std::sin(2 * M_PI * 5.0 * static_cast<double>(n) / kBoardRate)));
    return samples;
}

// A random walk of steps of 2 counts, kept within the ADC's range.
std::vector<int> RandomWalk(double seconds, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> step(0, 2);
    std::vector<int> samples;
    double level = 512;
    for (long long n = 0; n < static_cast<long long>(seconds * kBoardRate); ++n) {
        level = std::clamp(level + step(random), 0.0, 1023.0);
        samples.push_back(static_cast<int>(std::lround(level)));
    }
    return samples;
}

Fundamental FundamentalOf(const std::vector<int>& samples, double lowest = 0.5)
{
    SpectrumAccumulator spectrum(kBoardRate);
    spectrum.Add(samples.data(), samples.size());
    spectrum.Finish();
    return spectrum.FundamentalAbove(lowest);
}

TEST(Fundamental, EachWaveGivesItsFrequencyAndNoiseNone)
{
    struct Case {
        std::string what;
        std::vector<int> samples;
        double frequency; // 0: none stands out
    };
    std::vector<Case> cases;
    for (double seconds : {10.0, 30.0}) {
        const std::string over = " over " + std::to_string(static_cast<int>(seconds)) + " s";
        // 1.234 Hz and 3.33 Hz lie between the spectrum's bins.
        for (double f : {0.7, 1.234, 3.33, 10.5}) {
            const std::string at = " at " + std::to_string(f) + " Hz" + over;
            cases.push_back({"sine" + at, BoardWave(WaveShape::Sine, f, seconds), f});
            cases.push_back({"triangle" + at, BoardWave(WaveShape::Triangle, f, seconds), f});
            cases.push_back({"square" + at, BoardWave(WaveShape::Square, f, seconds), f});
            for (double duty : {0.2, 0.8})
                cases.push_back({"square of duty " + std::to_string(duty) + at, Square(f, duty, seconds), f});
        }
        for (double f : {0.9, 1.2, 2.5})
            cases.push_back({"the ECG-like wave at " + std::to_string(f) + " Hz" + over,
                             BoardWave(WaveShape::Ecg, f, seconds), f});
        for (unsigned seed : {1u, 2u, 3u})
            cases.push_back({"white noise" + over + " seed " + std::to_string(seed), WhiteNoise(seconds, seed), 0});
        const auto samples = static_cast<std::size_t>(seconds * kBoardRate);
        cases.push_back({"a flat line" + over, std::vector<int>(samples, 600), 0});
        // Record 100: 76.1 beats a minute over its 15 minutes.
        cases.push_back({"the bundled ECG" + over, EcgSeconds(seconds), 1.26});
    }
    // Over the whole of it the rate goes from 71 to 86 a minute: no period
    // holds.
    cases.push_back({"the bundled ECG, whole", EcgSeconds(900), 0});
    cases.push_back({"white noise over 300 s", WhiteNoise(300, 4), 0});
    for (const Case& c : cases) {
        const Fundamental found = FundamentalOf(c.samples);
        if (c.frequency == 0) {
            EXPECT_EQ(found.frequency, 0.0) << c.what << ": d' " << found.aperiodicity;
            continue;
        }
        // The signal's own wobble for the ECG; else what the method resolves.
        const double within = c.what.find("ECG,") != std::string::npos || c.what.find("bundled") != std::string::npos
                                  ? 0.03
                                  : std::max(2 * found.resolution, 0.002 * c.frequency);
        EXPECT_NEAR(found.frequency, c.frequency, within) << c.what << ": d' " << found.aperiodicity;
        EXPECT_GT(found.resolution, 0) << c.what;
    }
}

// Over a whole recording the period's spread is measured, and a period that
// varies by more than 5 % of it is none: a sinus arrhythmia's, atrial
// fibrillation's.
TEST(Fundamental, APeriodThatWandersIsMeasuredOrNone)
{
    struct Case {
        std::string what;
        std::vector<int> samples;
        double frequency; // 0: none
        double spread;    // the intervals' standard deviation, a share of the mean
    };
    std::vector<Case> cases = {
        {"70 bpm, every beat alike", Heart(70, [](double, double mean) { return mean; }), 70.0 / 60, 0},
        // White noise adds to the difference at every lag but 0.
        {"70 bpm, every beat alike, in white noise", Noisy(Heart(70, [](double, double mean) { return mean; }), 30),
         70.0 / 60, 0},
        {"atrial fibrillation at 110 bpm", Jittered(110, 0.21, true, 1), 0, 0.21},
        {"180 bpm with a 10 % sinus arrhythmia", SinusArrhythmia(180, 0.10), 0, 0.071},
    };
    for (double bpm : {60.0, 150.0})
        for (double spread : {0.01, 0.03})
            cases.push_back({std::to_string(static_cast<int>(bpm)) + " bpm, intervals spread by " +
                                 std::to_string(spread),
                             Jittered(bpm, spread, false, 2), bpm / 60, spread});
    cases.push_back({"60 bpm, intervals spread by 8 %", Jittered(60, 0.08, false, 3), 0, 0.08});
    for (const Case& c : cases) {
        const Fundamental found = FundamentalOf(c.samples);
        if (c.frequency == 0) {
            EXPECT_EQ(found.frequency, 0.0) << c.what << ": spread " << found.spread;
            continue;
        }
        EXPECT_NEAR(found.frequency, c.frequency, 0.005 + c.spread * c.frequency / 3) << c.what;
        // A Gaussian spread is measured as it is, to a third; the digits
        // then have it.
        EXPECT_NEAR(found.spread, c.spread, 0.002 + c.spread / 3) << c.what;
        EXPECT_GE(found.resolution, 0.6 * c.spread * c.frequency) << c.what;
    }
}

// The spectrum's peak is looked for from --min-freq up, and the last
// segment ends with the recording, so that no tail is left out.
TEST(Fundamental, TheSpectralPeakLiesAboveTheLowestFrequencyAndTakesInTheTail)
{
    std::vector<int> wander = BoardWave(WaveShape::Sine, 0.2, 60);
    const std::vector<int> tone = BoardWave(WaveShape::Sine, 2.0, 60);
    for (std::size_t i = 0; i < wander.size(); ++i)
        wander[i] = 512 + (wander[i] - 512) * 2 / 3 + (tone[i] - 512) / 4;
    std::vector<int> tail = BoardWave(WaveShape::Sine, 3.0, 136);
    for (int& sample : tail)
        sample = 512 + (sample - 512) / 4;
    const std::vector<int> loud = BoardWave(WaveShape::Sine, 7.0, 64);
    tail.insert(tail.end(), loud.begin(), loud.end());
    std::vector<int> toneOnAWalk = RandomWalk(300, 6);
    const std::vector<int> small = BoardWave(WaveShape::Sine, 5.0, 300);
    for (std::size_t i = 0; i < toneOnAWalk.size(); ++i)
        toneOnAWalk[i] = std::clamp(toneOnAWalk[i] + (small[i] - 512) / 15, 0, 1023);
    struct Case {
        std::string what;
        std::vector<int> samples;
        double lowest, peak; // 0: none
    };
    std::vector<Case> cases = {
        {"wander under a tone, from 0.5 Hz", wander, 0.5, 2.0},
        {"wander under a tone, from 0.1 Hz", wander, 0.1, 0.2},
        {"a loud tail of 64 s after 136 s", tail, 0.5, 7.0},
        {"a tone of 20 counts on a random walk", toneOnAWalk, 0.5, 5.0},
    };
    // Each as one periodogram, and as Welch's mean of several.
    for (double seconds : {60.0, 300.0}) {
        const std::string over = " over " + std::to_string(static_cast<int>(seconds)) + " s";
        // Its rounding to counts is periodic too, in lines of a fraction
        // of a count.
        cases.push_back({"a pure 0.3 Hz sine, from 0.5 Hz" + over, BoardWave(WaveShape::Sine, 0.3, seconds), 0.5, 0});
        // Its spectrum falls from the lowest frequency on.
        cases.push_back({"a random walk" + over, RandomWalk(seconds, 7), 0.5, 0});
        cases.push_back({"white noise" + over, WhiteNoise(seconds, 8), 0.5, 0});
        // Only the skirt of its line lies from 0.5 Hz up, falling.
        cases.push_back({"a 0.46 Hz sine, from 0.5 Hz" + over, BoardWave(WaveShape::Sine, 0.46, seconds), 0.5, 0});
    }
    // Noise hides it in one periodogram (its bin some 17 times the median,
    // where noise reaches 15); the mean of 13 is smooth enough to show it.
    cases.push_back({"a 4-count tone in white noise over 15 minutes", ToneInNoise(900), 0.5, 5.0});
    cases.push_back({"a 4-count tone in white noise over 100 s", ToneInNoise(100), 0.5, 0});
    for (const Case& c : cases) {
        SpectrumAccumulator spectrum(kBoardRate);
        spectrum.Add(c.samples.data(), c.samples.size());
        spectrum.Finish();
        const SpectralPeak peak = spectrum.Peak(c.lowest);
        if (c.peak == 0)
            EXPECT_EQ(peak.frequency, 0.0) << c.what;
        else
            EXPECT_NEAR(peak.frequency, c.peak, peak.resolution) << c.what;
    }
}

// A heart's frequency as the tool prints it has only digits that its
// period's spread leaves: the mean rate lies within a unit of the last one.
// A period that spreads by about 5 % or more may be none, atrial
// fibrillation's is.
TEST(Fundamental, TheToolGivesAWanderingPeriodTheDigitsItHas)
{
    struct Case {
        const char* what;
        std::vector<int> samples;
        double rate; // Hz, on average; 0 for none
        bool mayBeNone;
    };
    const Case cases[] = {
        {"70 bpm, every beat alike", Heart(70, [](double, double mean) { return mean; }), 70.0 / 60, false},
        {"60 bpm, its intervals spread by 3 %", Jittered(60, 0.03, false, 5), 1.0, false},
        {"180 bpm with a 5 % sinus arrhythmia", SinusArrhythmia(180, 0.05), 3.0, false},
        {"35 bpm with a 10 % sinus arrhythmia", SinusArrhythmia(35, 0.10), 35.0 / 60, true},
        {"180 bpm with a 10 % sinus arrhythmia", SinusArrhythmia(180, 0.10), 3.0, true},
        {"atrial fibrillation at 110 bpm", Jittered(110, 0.21, true, 4), 0, true},
    };
    for (const Case& c : cases) {
        const std::string file = TemporaryFile(PcmFileBytes(c.samples));
        const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {file});
        std::remove(file.c_str());
        std::smatch line;
        ASSERT_TRUE(std::regex_search(run.out, line, std::regex("\nfrequency: (none|([0-9]+)(\\.([0-9]+))? Hz)\n")))
            << c.what << "\n" << run.out;
        if (line[1] == "none") {
            EXPECT_TRUE(c.mayBeNone) << c.what;
            continue;
        }
        EXPECT_NE(c.rate, 0) << c.what << ": " << line[0];
        const double lastDigit = std::pow(10.0, -static_cast<double>(line[4].length()));
        EXPECT_NEAR(std::stod(line[1]), c.rate, lastDigit) << c.what << ": " << line[0];
    }
}

// The mean of 421 periodograms (an hour in segments of 8192 samples) is
// smooth: a peak stands out of it at 1.5 times the median around it, and a
// spectrum that falls is judged around each bin, where half its neighbours
// lie above it and half below.
TEST(Fundamental, AFallingSpectrumHasNoPeakHoweverSmooth)
{
    const std::vector<int> walk = RandomWalk(3600, 14);
    SpectrumAccumulator spectrum(kBoardRate, 8192);
    spectrum.Add(walk.data(), walk.size());
    spectrum.Finish();
    EXPECT_EQ(spectrum.Peak(0.5).frequency, 0.0);
}

// The lines the tool prints: digits to what each method resolves.
TEST(Fundamental, TheToolTellsTheFrequencyAndTheSpectralPeakToTheirDigits)
{
    struct Case {
        const char* what;
        std::vector<int> samples;
        std::vector<std::string> options;
        const char* lines;
    };
    const Case cases[] = {
        {"the board's ECG-like wave at 1.2 Hz over 30 s", BoardWave(WaveShape::Ecg, 1.2, 30), {},
         "frequency: 1.200 Hz\nspectral peak: "},
        {"a 10.5 Hz sine over 10 s", BoardWave(WaveShape::Sine, 10.5, 10), {},
         "frequency: 10.5 Hz\nspectral peak: 10.5 Hz\n"},
        {"white noise", WhiteNoise(30, 5), {}, "frequency: none\nspectral peak: none\n"},
        {"a flat line", std::vector<int>(4800, 512), {}, "frequency: none\nspectral peak: none\n"},
        // Its spectrum peaks at the sixth harmonic, where the QRS puts most.
        {"an ECG at 70 bpm, every beat alike", Heart(70, [](double, double mean) { return mean; }), {},
         "frequency: 1.167 Hz\nspectral peak: 7.00 Hz\n"},
        {"a pure 0.3 Hz sine", BoardWave(WaveShape::Sine, 0.3, 300), {"--min-freq", "0.5"},
         "frequency: none\nspectral peak: none\n"},
        {"a random walk", RandomWalk(300, 9), {}, "frequency: none\nspectral peak: none\n"},
    };
    for (const Case& c : cases) {
        const std::string file = TemporaryFile(PcmFileBytes(c.samples));
        std::vector<std::string> args = c.options;
        args.push_back(file);
        const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.lines), std::string::npos) << c.what << "\n" << run.out;
        std::remove(file.c_str());
    }
    // Over its 15 minutes the bundled ECG's rate goes from 71 to 86 a minute.
    const ToolResult ecg = RunTool(PENNANT_ANALYZE_PATH, {kBundledEcgPath});
    EXPECT_NE(ecg.out.find("frequency: none\nspectral peak: 1.25 Hz\n"), std::string::npos) << ecg.out;
}

} // namespace
