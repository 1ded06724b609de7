// Clipping is the ECG held at a rail of the ADC, not a sample that touches
// one: a pacemaker's pulse reaches the rail for a sample or two while the
// ECG around it is whole. Or it is held flat below the rails by a saturated
// amplifier, at the same level wave after wave, which no wave of its own
// does: not a quantised slow wave's top, nor the board's square wave.
#include "BoardWaveform.h"
#include "BundledEcg.h"
#include "ClippedSamples.h"
#include "FigureLines.h"
#include "PcmSample.h"
#include "SyntheticEcg.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {


std::vector<std::size_t> ClippedOf(const std::vector<int>& samples, std::size_t block)
{
    ClippedSamples counter;
    std::vector<std::size_t> clipped;
    for (std::size_t i = 0; i < samples.size(); i += block)
        counter.Add(samples.data() + i, std::min(block, samples.size() - i),
                    [&](std::size_t at) { clipped.push_back(at); });
    std::sort(clipped.begin(), clipped.end());
    return clipped;
}

TEST(ClippedSamples, OnlyRunsAtOneRailAreClipped)
{
    struct Case {
        const char* what;
        std::vector<int> samples;
        std::vector<std::size_t> clipped;
    };
    const Case cases[] = {
        {"one sample at full scale", {500, 1023, 500, 500}, {}},
        {"two samples at full scale", {500, 1023, 1023, 500}, {}},
        {"three at full scale", {500, 1023, 1023, 1023, 500}, {1, 2, 3}},
        {"five at 0", {500, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}},
        {"from one rail to the other", {0, 0, 1023, 1023, 0, 0}, {}},
        {"two runs", {1023, 1023, 1023, 500, 0, 0, 0, 0}, {0, 1, 2, 4, 5, 6, 7}},
        {"near the rail is not at it", {1022, 1022, 1022, 1, 1, 1}, {}},
    };
    for (const Case& c : cases)
        for (std::size_t block : {std::size_t(1), std::size_t(2), c.samples.size()})
            EXPECT_EQ(ClippedOf(c.samples, block), c.clipped) << c.what << ", in blocks of " << block;
}

// Beats at 70 a minute whose R waves peak near 930 counts.
SyntheticEcg TallEcg(std::size_t beats)
{
    return MakeEcg(std::vector<SyntheticBeat>(beats, SyntheticBeat{0.857, NormalBeat()}), kBoardRate, 2000.0);
}

// The ECG with the R waves of the beats chosen held at `level` and no
// higher, each at its own level when `step` is not 0.
std::vector<int> HeldAt(const SyntheticEcg& ecg, int level, const std::vector<std::size_t>& beats, int step = 0)
{
    std::vector<int> samples = ecg.samples;
    const auto reach = static_cast<std::size_t>(0.15 * kBoardRate);
    for (std::size_t k = 0; k < beats.size(); ++k) {
        const std::size_t r = ecg.beats[beats[k]];
        for (std::size_t i = r - reach; i <= r + reach; ++i)
            samples[i] = std::min(samples[i], level - static_cast<int>(k) * step);
    }
    return samples;
}

// Two beats `apart` s apart whose R waves, 5.3 mV tall, are held at 780
// counts.
std::vector<int> TwoHeldBeats(double apart)
{
    auto beat = [](double interval) {
        return SyntheticBeat{interval, BeatInTime(interval, TWave{0.3, 0.04, 0.3}, 5.3)};
    };
    const SyntheticEcg ecg = MakeEcg({beat(apart), beat(1.0)}, kBoardRate, kCountsPerMv);
    return HeldAt(ecg, 780, {0, 1});
}

std::vector<std::size_t> AllBeats(const SyntheticEcg& ecg)
{
    std::vector<std::size_t> beats(ecg.beats.size());
    for (std::size_t k = 0; k < beats.size(); ++k)
        beats[k] = k;
    return beats;
}

// The samples in runs of five or more at `level`: what a saturated stage
// held there.
std::vector<std::size_t> FlatAt(const std::vector<int>& samples, int level)
{
    std::vector<std::size_t> flat;
    for (std::size_t i = 0; i < samples.size();) {
        std::size_t end = i;
        while (end < samples.size() && samples[end] == level)
            ++end;
        if (end - i >= kLeastFlatRun)
            for (std::size_t k = i; k < end; ++k)
                flat.push_back(k);
        i = std::max(end, i + 1);
    }
    return flat;
}

std::vector<int> UpsideDown(std::vector<int> samples)
{
    for (int& sample : samples)
        sample = kAdcFullScale - sample;
    return samples;
}

std::vector<int> BoardWave(WaveShape shape, double frequency, double amplitude)
{
    WaveSettings settings;
    settings.shape = shape;
    settings.frequency = frequency;
    settings.amplitude = amplitude;
    std::vector<int> samples;
    for (long long n = 0; n < static_cast<long long>(30 * kBoardRate); ++n)
        samples.push_back(WaveSample(settings, n));
    return samples;
}

std::vector<int> TallTWaves()
{
    const SyntheticBeat beat{1.5, BeatInTime(1.5, TWave{1.2, 0.060, 0.45})};
    return MakeEcg(std::vector<SyntheticBeat>(20, beat), kBoardRate, kCountsPerMv).samples;
}

// Twice a second the wave jumps to a flat top at 700 counts, through a
// sample mid-way as the ADC may catch a square wave's edge, holds it for
// ten samples and falls by 20 counts a sample to 300.
std::vector<int> JumpsToAFlatTop()
{
    std::vector<int> samples;
    for (int period = 0; period < 20; ++period) {
        samples.push_back(500);
        samples.insert(samples.end(), 10, 700);
        for (int k = 1; k <= 20; ++k)
            samples.push_back(700 - 20 * k);
        samples.insert(samples.end(), 209, 300);
    }
    return samples;
}

TEST(ClippedSamples, FlatTopsHeldAgainAtOneLevelAreClipped)
{
    const SyntheticEcg ecg = TallEcg(20);
    const std::vector<int> saturated = HeldAt(ecg, 780, AllBeats(ecg));
    ASSERT_GE(FlatAt(saturated, 780).size(), 5 * ecg.beats.size());
    // The first two beats peak higher than the rest.
    std::vector<std::size_t> everyOther, fromTheThird;
    for (std::size_t k = 0; k < ecg.beats.size(); ++k) {
        if (k % 2 == 0)
            everyOther.push_back(k);
        if (k >= 2)
            fromTheThird.push_back(k);
    }
    const std::vector<int> cutShort = HeldAt(ecg, 905, fromTheThird);
    ASSERT_TRUE(FlatAt(cutShort, 905).empty());
    ASSERT_FALSE(FlatAt(HeldAt(ecg, 895, fromTheThird), 895).empty());
    ASSERT_GE(FlatAt(TwoHeldBeats(5.5), 780).size(), 2 * kLeastFlatRun);
    struct Case {
        std::string what;
        std::vector<int> samples;
        std::vector<std::size_t> clipped;
    };
    std::vector<Case> cases = {
        {"R waves held flat at 780 counts", saturated, FlatAt(saturated, 780)},
        {"S waves held flat at 243 counts", UpsideDown(saturated), FlatAt(UpsideDown(saturated), 243)},
        {"two R waves held flat 4.5 s apart", TwoHeldBeats(4.5), FlatAt(TwoHeldBeats(4.5), 780)},
        {"two R waves held flat 5.5 s apart", TwoHeldBeats(5.5), {}},
        {"one R wave held flat", HeldAt(ecg, 780, {3}), {}},
        {"R waves flat at 780 between taller ones", HeldAt(ecg, 780, everyOther), {}},
        {"R waves flat each at its own level", HeldAt(ecg, 780, AllBeats(ecg), 2), {}},
        {"R waves cut to flat runs of four", cutShort, {}},
        // Its top, the highest wave, comes at a count a sample.
        {"T waves 1.2 mV tall at 40 bpm", TallTWaves(), {}},
        // Like the square wave's, its top is a step's.
        {"a wave that jumps to a flat top", JumpsToAFlatTop(), {}},
        // Its baseline is flat between the kinks where waves start and end.
        {"EC13's tall T wave", Ec13TallTWave(1.2, 30, kBoardRate).samples, {}},
    };
    // A slow wave's top holds one value for many samples (a 0.1 Hz sine of
    // 400 counts for some 50); the square wave jumps to its top.
    for (WaveShape shape : {WaveShape::Sine, WaveShape::Triangle, WaveShape::Square, WaveShape::Ecg})
        for (double frequency : {0.1, 0.5, 2.0, 10.0})
            for (double amplitude : {40.0, 400.0})
                cases.push_back({"the board's wave " + std::to_string(static_cast<int>(shape)) + " at " +
                                     std::to_string(frequency) + " Hz, " + std::to_string(amplitude) + " counts",
                                 BoardWave(shape, frequency, amplitude),
                                 {}});
    for (const Case& c : cases) {
        for (std::size_t block : {std::size_t(1), std::size_t(7), c.samples.size()})
            EXPECT_EQ(ClippedOf(c.samples, block), c.clipped) << c.what << ", in blocks of " << block;
    }
}

// A paced ECG whose every pacing pulse reaches full scale for a sample or
// two: no sample is clipped, no window is poor for it, and the pulses are
// not beats.
TEST(ClippedSamples, PacingPulsesAtTheRailAreNotClipping)
{
    for (int pulse : {1, 2}) {
        std::vector<SyntheticBeat> beats(70, SyntheticBeat{0.857, NormalBeat()});
        SyntheticEcg ecg = MakeEcg(beats, kBoardRate, 700.0);
        for (std::size_t beat : ecg.beats)
            for (int k = 0; k < pulse; ++k)
                ecg.samples[beat - static_cast<std::size_t>(0.030 * kBoardRate) + k] = 1023;
        const std::string file = TemporaryFile(PcmFileBytes(ecg.samples));
        const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {file});
        std::remove(file.c_str());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.find("clipped"), std::string::npos) << pulse << "-sample pulses:\n" << run.out;
        // Nor are the pulses beats: the rate is the paced QRS's.
        EXPECT_NE(run.out.find("signal quality: good in 6 of 6 windows"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("heart rate: 70.0 bpm"), std::string::npos) << run.out;
    }
}

// A front end that saturates below the rails is told, and its windows are
// not good: their R waves are cut off.
TEST(ClippedSamples, TheToolTellsRWavesHeldFlat)
{
    const SyntheticEcg ecg = TallEcg(70);
    const std::vector<int> saturated = HeldAt(ecg, 780, AllBeats(ecg));
    const std::string file = TemporaryFile(PcmFileBytes(saturated));
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {file});
    std::remove(file.c_str());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t flat = FlatAt(saturated, 780).size();
    char share[16];
    std::snprintf(share, sizeof share, "%.1f", 100.0 * static_cast<double>(flat) / static_cast<double>(saturated.size()));
    EXPECT_NE(run.out.find("clipped: " + std::to_string(flat) + " samples (" + share + " %) held flat at 780 counts\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("poor windows: clipped in 6\n"), std::string::npos) << run.out;
}

TEST(ClippedSamples, TheLineCountsEachWayInWords)
{
    struct Case {
        Levels levels;
        std::size_t samples;
        const char* line; // "" for none
    };
    auto levels = [](std::size_t clipped, std::size_t flat, int lowest, int highest) {
        Levels l;
        l.clipped = clipped;
        l.flat = flat;
        l.flatLowest = lowest;
        l.flatHighest = highest;
        return l;
    };
    const Case cases[] = {
        {levels(0, 0, 0, 0), 4800, ""},
        {levels(1, 0, 0, 0), 432000, "clipped: 1 sample (under 0.1 %) at 0 or 1023 counts"},
        {levels(3, 0, 0, 0), 432000, "clipped: 3 samples (under 0.1 %) at 0 or 1023 counts"},
        {levels(812, 0, 0, 0), 200000, "clipped: 812 samples (0.4 %) at 0 or 1023 counts"},
        {levels(40, 40, 780, 780), 4800, "clipped: 40 samples (0.8 %) held flat at 780 counts"},
        {levels(52, 40, 200, 780), 4800,
         "clipped: 52 samples (1.1 %): 12 at 0 or 1023 counts, 40 held flat at 200 to 780 counts"},
        {levels(6, 5, 780, 780), 4800, "clipped: 6 samples (0.1 %): 1 at 0 or 1023 counts, 5 held flat at 780 counts"},
    };
    for (const Case& c : cases) {
        Lines lines;
        AddLevelLines(c.levels, c.samples, kBoardRate, 3.3, &lines);
        const auto clipped = std::find_if(lines.begin(), lines.end(),
                                          [](const std::string& line) { return line.rfind("clipped:", 0) == 0; });
        EXPECT_EQ(clipped == lines.end() ? std::string() : *clipped, c.line);
    }
}

} // namespace
