// Clipping is the ECG held at a rail of the ADC, not a sample that touches
// one: a pacemaker's pulse reaches the rail for a sample or two while the
// ECG around it is whole.
#include "ClippedSamples.h"
#include "PcmSample.h"
#include "SyntheticEcg.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 480.0;

std::vector<std::size_t> ClippedOf(const std::vector<int>& samples, std::size_t block)
{
    ClippedSamples counter;
    std::vector<std::size_t> clipped;
    for (std::size_t i = 0; i < samples.size(); i += block)
        counter.Add(samples.data() + i, std::min(block, samples.size() - i),
                    [&](std::size_t at) { clipped.push_back(at); });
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

// A paced ECG whose every pacing pulse reaches full scale for a sample or
// two: no sample is clipped, no window is poor for it, and the pulses are
// not beats.
TEST(ClippedSamples, PacingPulsesAtTheRailAreNotClipping)
{
    for (int pulse : {1, 2}) {
        std::vector<SyntheticBeat> beats(70, SyntheticBeat{0.857, NormalBeat()});
        SyntheticEcg ecg = MakeEcg(beats, kRate, 700.0);
        for (std::size_t beat : ecg.beats)
            for (int k = 0; k < pulse; ++k)
                ecg.samples[beat - static_cast<std::size_t>(0.030 * kRate) + k] = 1023;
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

} // namespace
