// Beats on real ECGs that showed the detection's faults: minutes of four
// MIT-BIH records (tests/data/mitdb/README.md), scored as ANSI/AAMI EC57
// scores a detector, each with its bound.
#include "BundledEcg.h"
#include "Ec57.h"
#include "Judged.h"
#include "PcmFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::string kRecords = PENNANT_TEST_DATA "/mitdb";

TEST(MitBihRecords, EachIsFoundWithinItsBoundAtItsRPeaks)
{
    struct Case {
        const char* name;
        const char* fault; // what the detection did before
        std::size_t mostErrors, leastGoodWindows;
    };
    const Case cases[] = {
        {"107", "paced complexes placed 70 ms late", 2, 60},
        {"114", "13 of 60 windows poor: the second detector disagreed on a QRS of three deflections", 2, 58},
        {"201", "20 beats missed in atrial fibrillation", 6, 58},
        {"203", "34 beats missed in atrial fibrillation with a varying QRS", 18, 56},
    };
    for (const Case& c : cases) {
        Reference reference;
        std::vector<int> samples;
        std::string why;
        ASSERT_TRUE(LoadReference(kRecords, c.name, &reference, &why)) << why;
        ASSERT_TRUE(LoadRecording(kRecords + "/" + c.name + ".pcm", &samples, &why)) << why;
        const SignalQuality quality = Judged(samples, kBoardRate);
        const Ec57Score score = Score(quality.Beats(), reference, kBoardRate);
        std::printf("%s: %zu reference beats, %zu missed, %zu false, median offset %+.1f ms, good windows %zu of "
                    "%zu\n",
                    c.name, score.reference, score.missed, score.extra, 1000.0 * score.MedianOffset() / kBoardRate,
                    quality.GoodWindows(), quality.Windows().size());
        EXPECT_LE(score.Errors(), c.mostErrors) << c.name << ": before, " << c.fault;
        EXPECT_GE(quality.GoodWindows(), c.leastGoodWindows) << c.name << ": before, " << c.fault;
        EXPECT_LE(std::fabs(score.MedianOffset()), 0.010 * kBoardRate) << c.name << ": the beats at their R peaks";
    }
}

} // namespace
