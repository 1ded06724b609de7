// What the review tests open and compare against: pennant-analyze's own
// lines for a recording, and synthetic recordings written as the board
// writes them.
#ifndef TESTS_SUPPORT_REVIEWTESTRECORDINGS_H
#define TESTS_SUPPORT_REVIEWTESTRECORDINGS_H

#include "BundledEcg.h"
#include "PcmSample.h"
#include "SyntheticEcg.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The lines that `pennant-analyze ARGS` prints.
inline std::vector<std::string> AnalyzeLines(const std::vector<std::string>& args)
{
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    return lines;
}

// Seconds as the tool's --from and --to read them back, to the bit.
inline std::string SecondsArgument(double seconds)
{
    std::ostringstream text;
    text.precision(17);
    text << seconds;
    return text.str();
}

// A synthetic ECG at 60 bpm, `seconds` long, its R waves' samples in *beats.
inline std::vector<int> SteadyEcg(int seconds, std::vector<std::size_t>* beats = nullptr)
{
    const SyntheticEcg ecg =
        MakeEcg(std::vector<SyntheticBeat>(static_cast<std::size_t>(seconds), {1.0, NormalBeat()}), kBoardRate);
    if (beats != nullptr)
        *beats = ecg.beats;
    return ecg.samples;
}

// Hours of recording, which take the analysis seconds even on a fast
// machine: a minute of synthetic ECG over and over. Written once, in a
// folder that lasts as long as the tests.
inline const std::string& LongRecordingPath()
{
    static TemporaryFolder folder("review-long");
    static const std::string path = [] {
        const std::vector<int> minute = SteadyEcg(60);
        std::vector<int> samples;
        constexpr int kMinutes = 6 * 60;
        samples.reserve(minute.size() * kMinutes);
        for (int m = 0; m < kMinutes; ++m)
            samples.insert(samples.end(), minute.begin(), minute.end());
        const std::string written = folder.Path() + "/long.pcm";
        EXPECT_TRUE(WriteFileBytes(written, PcmFileBytes(samples)));
        return written;
    }();
    return path;
}

#endif // TESTS_SUPPORT_REVIEWTESTRECORDINGS_H
