// The account of a recording's gaps, called directly.
#include "RecordingTally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Change = RecordingTally::Change;

TEST(RecordingTally, EachRunOfFailedWritesIsToldAtItsStartAndItsEnd)
{
    struct Case {
        const char* writes; // '+' written, '-' failed
        std::vector<Change> told; // the changes, None left out
        long long inFile, gapAfter, gapLost;
    };
    const Case cases[] = {
        {"+++", {}, 3, 0, 0},
        {"++---", {Change::StartedFailing}, 2, 2, 3},
        {"++---++", {Change::StartedFailing, Change::Resumed}, 4, 2, 3},
        {"-+", {Change::StartedFailing, Change::Resumed}, 1, 0, 1},
        {"+--+-+", {Change::StartedFailing, Change::Resumed, Change::StartedFailing, Change::Resumed},
         3, 2, 1},
    };
    for (const Case& c : cases) {
        RecordingTally tally;
        std::vector<Change> told;
        for (const char* w = c.writes; *w != '\0'; ++w) {
            const Change change = tally.Offered(*w == '+');
            if (change != Change::None)
                told.push_back(change);
        }
        EXPECT_EQ(told, c.told) << c.writes;
        EXPECT_EQ(tally.SamplesInFile(), c.inFile) << c.writes;
        EXPECT_EQ(tally.GapAfter(), c.gapAfter) << c.writes;
        EXPECT_EQ(tally.GapLost(), c.gapLost) << c.writes;
    }
}

TEST(RecordingTally, ANewFileStartsTheAccountAgain)
{
    RecordingTally tally;
    tally.Offered(true);
    tally.Offered(false);
    tally.Restart();
    EXPECT_FALSE(tally.Failing());
    EXPECT_EQ(tally.SamplesInFile(), 0);
    EXPECT_EQ(tally.Offered(true), Change::None) << "no gap carried over";
}

} // namespace
