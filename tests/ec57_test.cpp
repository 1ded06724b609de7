// The benchmark's scoring, as ANSI/AAMI EC57 scores a detector: a wrong
// figure here would make every table of the beats' quality wrong.
#include "BundledEcg.h"
#include "Ec57.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr auto kFrom = static_cast<std::size_t>(300 * kBoardRate); // 5 minutes in
constexpr std::size_t kWindow = 72;                                  // 150 ms

TEST(Ec57, MatchesEachBeatOnceWithin150MsFromFiveMinutes)
{
    struct Case {
        const char* what;
        std::vector<std::size_t> reference, detected;
        std::size_t matched, missed, extra;
        double medianOffset;
    };
    const std::size_t r = kFrom + 1000;
    const Case cases[] = {
        {"each on its own beat", {r, r + 400, r + 800}, {r + 2, r + 402, r + 798}, 3, 0, 0, 2.0},
        {"150 ms is a match, 152 is not", {r, r + 400}, {r + kWindow, r + 400 + kWindow + 1}, 1, 1, 1, kWindow},
        {"two detections of one beat: one is false", {r}, {r - 5, r + 5}, 1, 0, 1, -5.0},
        {"one detection between two beats matches the nearer", {r, r + 100}, {r + 60}, 1, 1, 0, -40.0},
        {"the first 5 minutes are left out", {kFrom - 10, r}, {kFrom - 10, kFrom - 500, r}, 1, 0, 0, 0.0},
        {"nothing detected", {r, r + 400}, {}, 0, 2, 0, 0.0},
    };
    for (const Case& c : cases) {
        Reference reference;
        reference.beats = c.reference;
        const Ec57Score score = Score(c.detected, reference, kBoardRate);
        EXPECT_EQ(score.matched, c.matched) << c.what;
        EXPECT_EQ(score.missed, c.missed) << c.what;
        EXPECT_EQ(score.extra, c.extra) << c.what;
        EXPECT_EQ(score.MedianOffset(), c.medianOffset) << c.what;
    }
}

// A record's files: its flutter waves are no beats, and its ventricular
// flutter, from "[" to "]", is left out of both sides of the score.
TEST(Ec57, ARecordsFlutterIsLeftOut)
{
    TemporaryFolder folder("ec57");
    ASSERT_FALSE(folder.Path().empty());
    const std::size_t r = kFrom + 1000;
    std::ofstream(folder.Path() + "/rec-beats.csv")
        << "index,seconds,code\n" << r << ",0,N\n" << r + 400 << ",0,!\n" << r + 800 << ",0,V\n" << r + 2000
        << ",0,N\n";
    std::ofstream(folder.Path() + "/rec-notes.csv")
        << "index,seconds,code,aux\n" << r + 300 << ",0,[,\n" << r + 1500 << ",0,],\n";
    Reference reference;
    std::string why;
    ASSERT_TRUE(LoadReference(folder.Path(), "rec", &reference, &why)) << why;
    EXPECT_EQ(reference.beats, (std::vector<std::size_t>{r, r + 800, r + 2000}));
    const Ec57Score score = Score({r, r + 500, r + 900, r + 1200, r + 2000}, reference, kBoardRate);
    EXPECT_EQ(score.reference, 2u) << "the beat inside the flutter is not scored";
    EXPECT_EQ(score.matched, 2u);
    EXPECT_EQ(score.extra, 0u) << "nor what is detected inside it";

    std::ofstream(folder.Path() + "/bad-beats.csv") << "index,seconds,code\nx,0,N\n";
    EXPECT_FALSE(LoadReference(folder.Path(), "bad", &reference, &why));
    EXPECT_NE(why.find("bad-beats.csv"), std::string::npos) << why;
    EXPECT_FALSE(LoadReference(folder.Path(), "none", &reference, &why));
}

} // namespace
