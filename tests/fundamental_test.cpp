// The frequency a scope shows, the fundamental by YIN, and the averaged
// spectrum's highest peak, on the board's waves, squares of other duties,
// noise, a flat line and the bundled ECG; and the tool's lines for them.
#include "BoardWaveform.h"
#include "PcmFile.h"
#include "PcmSample.h"
#include "Periodogram.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 480.0;
const std::string kEcg = PENNANT_TEST_DATA "/ecg/mitbih-100-first.pcm";

std::vector<int> BoardWave(WaveShape shape, double frequency, double seconds)
{
    WaveSettings settings;
    settings.shape = shape;
    settings.frequency = frequency;
    settings.amplitude = 300;
    std::vector<int> samples;
    for (long long n = 0; n < static_cast<long long>(seconds * kRate); ++n)
        samples.push_back(WaveSample(settings, n));
    return samples;
}

// A square wave high for `duty` of each period.
std::vector<int> Square(double frequency, double duty, double seconds)
{
    std::vector<int> samples;
    for (long long n = 0; n < static_cast<long long>(seconds * kRate); ++n) {
        const double phase = std::fmod(frequency * static_cast<double>(n) / kRate, 1.0);
        samples.push_back(phase < duty ? 800 : 200);
    }
    return samples;
}

std::vector<int> WhiteNoise(double seconds, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(512, 100);
    std::vector<int> samples;
    for (long long n = 0; n < static_cast<long long>(seconds * kRate); ++n)
        samples.push_back(std::clamp(static_cast<int>(std::lround(noise(random))), 0, 1023));
    return samples;
}

std::vector<int> EcgSeconds(double seconds)
{
    std::vector<int> samples;
    std::string why;
    EXPECT_TRUE(LoadRecording(kEcg, &samples, &why)) << why;
    samples.resize(std::min(samples.size(), static_cast<std::size_t>(seconds * kRate)));
    return samples;
}

Fundamental FundamentalOf(const std::vector<int>& samples, double lowest = 0.5)
{
    SpectrumAccumulator spectrum(kRate);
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
        cases.push_back({"a flat line" + over, std::vector<int>(static_cast<std::size_t>(seconds * kRate), 600), 0});
        // Record 100: 76.1 beats a minute over its 15 minutes.
        cases.push_back({"the bundled ECG" + over, EcgSeconds(seconds), 1.26});
    }
    cases.push_back({"the bundled ECG, whole", EcgSeconds(900), 76.1 / 60});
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
    struct Case {
        const char* what;
        const std::vector<int>& samples;
        double lowest, peak;
    };
    const Case cases[] = {
        {"wander under a tone, from 0.5 Hz", wander, 0.5, 2.0},
        {"wander under a tone, from 0.1 Hz", wander, 0.1, 0.2},
        {"a loud tail of 64 s after 136 s", tail, 0.5, 7.0},
    };
    for (const Case& c : cases) {
        SpectrumAccumulator spectrum(kRate);
        spectrum.Add(c.samples.data(), c.samples.size());
        spectrum.Finish();
        const SpectralPeak peak = spectrum.Peak(c.lowest);
        EXPECT_NEAR(peak.frequency, c.peak, peak.resolution) << c.what;
    }
}

// The lines the tool prints: digits to what each method resolves.
TEST(Fundamental, TheToolTellsTheFrequencyAndTheSpectralPeakToTheirDigits)
{
    struct Case {
        const char* what;
        std::vector<int> samples;
        const char* lines;
    };
    const Case cases[] = {
        {"the board's ECG-like wave at 1.2 Hz over 30 s", BoardWave(WaveShape::Ecg, 1.2, 30),
         "frequency: 1.200 Hz\nspectral peak: "},
        {"a 10.5 Hz sine over 10 s", BoardWave(WaveShape::Sine, 10.5, 10),
         "frequency: 10.5 Hz\nspectral peak: 10.5 Hz\n"},
        {"white noise", WhiteNoise(30, 5), "frequency: none\nspectral peak: none\n"},
        {"a flat line", std::vector<int>(4800, 512), "frequency: none\nspectral peak: none\n"},
    };
    for (const Case& c : cases) {
        const std::string file = TemporaryFile(PcmFileBytes(c.samples));
        const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {file});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.lines), std::string::npos) << c.what << "\n" << run.out;
        std::remove(file.c_str());
    }
    const ToolResult ecg = RunTool(PENNANT_ANALYZE_PATH, {kEcg});
    EXPECT_NE(ecg.out.find("frequency: 1.27 Hz\nspectral peak: 1.25 Hz\n"), std::string::npos) << ecg.out;
}

} // namespace
