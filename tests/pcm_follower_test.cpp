// The follower under a file that the program writes: half a sample that the
// program cuts off again before it writes the next sample there, or that it
// leaves when it is killed, and a file emptied and written past where it
// was read between two looks.
#include "PcmFile.h"
#include "PcmSample.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using Change = PcmFollower::Change;

// Failures name what the follower found.
void PrintTo(Change change, std::ostream* out)
{
    *out << (change == Change::None ? "None" : change == Change::StartedAnew ? "StartedAnew" : "Deleted");
}

namespace {

// The follower's samples from now appended to `samples`; what it found besides.
Change ReadOn(PcmFollower& follower, std::vector<int>* samples)
{
    std::vector<int> block;
    std::string why;
    EXPECT_TRUE(follower.Read(0, &block, &why)) << why;
    samples->insert(samples->end(), block.begin(), block.end());
    return follower.LastChange();
}

// Samples that differ from one to the next, so that one out of its place shows.
std::vector<int> Ramp(std::size_t count)
{
    std::vector<int> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int>(100 + i % 800);
    return samples;
}

TEST(PcmFollower, HalfASampleCutOffAgainIsNeitherJoinedToTheNextNorTakenForANewRecording)
{
    struct Case {
        const char* what;
        std::size_t before;  // whole samples ahead of the cut one: 10 end in the head, 300 past it
        bool lookedCutBack;  // the follower looked again while the file stood cut back
        int cut, next;
    };
    // 301 and 302 differ in the low byte, the one cut off; 301 and 305 share
    // it; 0 and 1023 share neither byte, and 0's low byte before 1023's high
    // byte is 1020, a value neither of them has.
    const Case cases[] = {
        {"head, 301 then 302", 10, false, 301, 302},
        {"head, 301 then 305", 10, false, 301, 305},
        {"head, 0 then 1023", 10, false, 0, 1023},
        {"head, looked cut back, 301 then 302", 10, true, 301, 302},
        {"head, looked cut back, 301 then 305", 10, true, 301, 305},
        {"head, looked cut back, 0 then 1023", 10, true, 0, 1023},
        {"past the head, 301 then 302", 300, false, 301, 302},
        {"past the head, 301 then 305", 300, false, 301, 305},
        {"past the head, 0 then 1023", 300, false, 0, 1023},
        {"past the head, looked cut back, 301 then 302", 300, true, 301, 302},
        {"past the head, looked cut back, 301 then 305", 300, true, 301, 305},
        {"past the head, looked cut back, 0 then 1023", 300, true, 0, 1023},
    };
    for (const Case& c : cases) {
        const std::vector<int> ahead = Ramp(c.before);
        const std::string path = TemporaryFile(PcmFileBytes(ahead));
        const int file = open(path.c_str(), O_WRONLY | O_APPEND);
        PcmFollower follower;
        std::string why;
        ASSERT_TRUE(follower.Open(path, &why)) << why;
        std::vector<int> first, then;
        std::vector<Change> changes;
        // The follower looks while the cut sample's first byte stands in the
        // file; the program then cuts it off again, as it does when its write
        // went only half through, and writes the next samples where it began.
        (void)!write(file, PcmFileBytes({c.cut}).data(), 1);
        changes.push_back(ReadOn(follower, &first));
        ASSERT_EQ(ftruncate(file, static_cast<off_t>(2 * c.before)), 0);
        if (c.lookedCutBack)
            changes.push_back(ReadOn(follower, &then));
        const std::vector<int> after = {c.next, 512};
        (void)!write(file, PcmFileBytes(after).data(), 2 * after.size());
        changes.push_back(ReadOn(follower, &then));
        EXPECT_EQ(first, ahead) << c.what << ": the whole samples ahead of the cut one";
        EXPECT_EQ(then, after) << c.what << ": the samples written where the cut one began";
        EXPECT_EQ(changes, std::vector<Change>(changes.size(), Change::None)) << c.what << ": the same recording";
        close(file);
        std::remove(path.c_str());
    }
}

// The program killed halfway through a sample's write leaves it in the file:
// no growth to wait on, so the file's deletion is still seen.
TEST(PcmFollower, AFileEndingInHalfASampleIsSeenDeleted)
{
    std::vector<unsigned char> bytes = PcmFileBytes({1, 2, 3});
    bytes.pop_back();
    const std::string path = TemporaryFile(bytes);
    PcmFollower follower;
    std::string why;
    ASSERT_TRUE(follower.Open(path, &why)) << why;
    std::vector<int> read;
    EXPECT_EQ(ReadOn(follower, &read), Change::None);
    EXPECT_EQ(read, (std::vector<int>{1, 2}));
    std::remove(path.c_str());
    EXPECT_EQ(ReadOn(follower, &read), Change::Deleted);
    EXPECT_EQ(read, (std::vector<int>{1, 2})) << "the half sample is not one";
}

TEST(PcmFollower, AFileEmptiedAndWrittenPastWhereItWasReadIsStartedAnew)
{
    const std::string path = TemporaryFile(PcmFileBytes({1, 2, 3}));
    PcmFollower follower;
    std::string why;
    ASSERT_TRUE(follower.Open(path, &why)) << why;
    std::vector<int> read;
    ReadOn(follower, &read);
    EXPECT_EQ(read, (std::vector<int>{1, 2, 3}));
    // Emptied and written longer before the follower looks again.
    FILE* again = std::fopen(path.c_str(), "wb");
    const std::vector<unsigned char> bytes = PcmFileBytes({7, 8, 9, 10, 11});
    std::fwrite(bytes.data(), 1, bytes.size(), again);
    std::fclose(again);
    read.clear();
    EXPECT_EQ(ReadOn(follower, &read), Change::StartedAnew);
    EXPECT_EQ(read, (std::vector<int>{7, 8, 9, 10, 11}))
        << "from the new recording's start, not from its fourth sample";
    std::remove(path.c_str());
}

} // namespace
