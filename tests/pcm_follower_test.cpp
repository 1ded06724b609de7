// The follower under a file that the program writes: half a sample that the
// program cuts off again, and a file emptied and written past where it was
// read between two looks.
#include "PcmFile.h"
#include "PcmSample.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Everything the follower has now, and what it found besides.
std::vector<int> ReadNow(PcmFollower& follower, PcmFollower::Change* change)
{
    std::vector<int> block;
    std::string why;
    EXPECT_TRUE(follower.Read(0, &block, &why)) << why;
    *change = follower.LastChange();
    return block;
}

TEST(PcmFollower, HalfASampleCutOffAgainIsReadWholeWhereItBegins)
{
    const std::string path = TemporaryFile({});
    const int file = open(path.c_str(), O_WRONLY | O_APPEND);
    const std::vector<unsigned char> bytes = PcmFileBytes({100, 200, 300});
    PcmFollower follower;
    std::string why;
    ASSERT_TRUE(follower.Open(path, &why)) << why;
    PcmFollower::Change change;
    // A whole sample and the first byte of the next, which the program then
    // takes back as it does when its write went only half through.
    (void)!write(file, bytes.data(), 3);
    EXPECT_EQ(ReadNow(follower, &change), std::vector<int>{100});
    ASSERT_EQ(ftruncate(file, 2), 0);
    (void)!write(file, bytes.data() + 2, 4);
    EXPECT_EQ(ReadNow(follower, &change), (std::vector<int>{200, 300}));
    EXPECT_EQ(change, PcmFollower::Change::None) << "the same recording";
    close(file);
    std::remove(path.c_str());
}

TEST(PcmFollower, AFileEmptiedAndWrittenPastWhereItWasReadIsStartedAnew)
{
    const std::string path = TemporaryFile(PcmFileBytes({1, 2, 3}));
    PcmFollower follower;
    std::string why;
    ASSERT_TRUE(follower.Open(path, &why)) << why;
    PcmFollower::Change change;
    EXPECT_EQ(ReadNow(follower, &change), (std::vector<int>{1, 2, 3}));
    // Emptied and written longer before the follower looks again.
    FILE* again = std::fopen(path.c_str(), "wb");
    const std::vector<unsigned char> bytes = PcmFileBytes({7, 8, 9, 10, 11});
    std::fwrite(bytes.data(), 1, bytes.size(), again);
    std::fclose(again);
    EXPECT_EQ(ReadNow(follower, &change), (std::vector<int>{7, 8, 9, 10, 11}))
        << "from the new recording's start, not from its fourth sample";
    EXPECT_EQ(change, PcmFollower::Change::StartedAnew);
    std::remove(path.c_str());
}

} // namespace
