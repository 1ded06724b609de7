// The simulated board as a process, with this test holding its port the
// way the program does.
#include "BoardProcess.h"
#include "BundledEcg.h"
#include "DeviceQueue.h"
#include "Patience.h"
#include "PcmSample.h"
#include "SampleDecoder.h"
#include "TestFiles.h"
#include "WireFormat.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The program's side of the board's port.
class Port {
public:
    explicit Port(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~Port() { Close(); }
    bool IsOpen() const { return m_fd >= 0; }
    void Start() const { (void)!write(m_fd, &kStartCharacter, 1); }
    // What arrives, at least count bytes if they come.
    std::vector<unsigned char> Read(std::size_t count) const { return ReadAtLeast(m_fd, count); }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

TEST(BoardProcess, SendsNothingWhileNobodyHoldsItsPortAndFreshSamplesAfterTheNextStart)
{
    BoardProcess board(PENNANT_BOARD_PATH, {"--wave", "triangle", "--speed", "4"});
    ASSERT_FALSE(board.DevicePath().empty());
    {
        Port port(board.DevicePath());
        ASSERT_TRUE(port.IsOpen());
        port.Start();
        ASSERT_GE(port.Read(200).size(), 200u);
    }
    // Nobody holds the port, and the board stops sending. What it sent
    // before it noticed waits at the device until an open discards it, as
    // the program's does (and a look's own open holds the port a moment):
    // once discarded, a while of nothing.
    const auto quiet = [&] {
        return DiscardQueuedAt(board.DevicePath()) &&
               !Eventually([&] { return BytesQueuedAt(board.DevicePath()) > 0; }, 700ms);
    };
    EXPECT_TRUE(Eventually(quiet)) << "the board went on sending to nobody";

    Port again(board.DevicePath());
    again.Start();
    const std::vector<unsigned char> fresh = again.Read(20);
    ASSERT_GE(fresh.size(), 20u);
    // Whole pairs from the first byte on: a low character starts them.
    EXPECT_GT(fresh[0], kLastHighCharacter);
    EXPECT_LE(fresh[1], kLastHighCharacter);
}

TEST(BoardProcess, EndsOnSigtermWhileNobodyTakesWhatItSends)
{
    for (int signal : {SIGTERM, SIGINT}) {
        BoardProcess board(PENNANT_BOARD_PATH, {"--fast"});
        ASSERT_FALSE(board.DevicePath().empty());
        Port port(board.DevicePath());
        port.Start();
        // The port is held and never read: the line fills up.
        ASSERT_TRUE(Eventually([&] { return BytesQueuedAt(board.DevicePath()) >= 4000; }));
        EXPECT_TRUE(board.EndWith(signal)) << signal;
        EXPECT_GT(board.SentSamples(), 0) << signal;
    }
}

std::vector<int> Decoded(const std::vector<unsigned char>& wire)
{
    SampleDecoderState decoder;
    return DecodeSamples(decoder, wire.data(), wire.size());
}

TEST(BoardPlaying, ARecordingIsSentSampleForSampleOnceOnEachStart)
{
    std::vector<int> samples;
    for (int i = 0; i < 300; ++i)
        samples.push_back((i * 37) % 1024);
    const std::string file = TemporaryFile(PcmFileBytes(samples));
    BoardProcess board(PENNANT_BOARD_PATH, {"--play", file, "--fast"});
    ASSERT_FALSE(board.DevicePath().empty()) << board.Errors();
    for (int start = 0; start < 2; ++start) {
        Port port(board.DevicePath());
        port.Start();
        EXPECT_EQ(Decoded(port.Read(600)), samples) << "start " << start;
        EXPECT_FALSE(Eventually([&] { return BytesQueuedAt(board.DevicePath()) > 0; }, 300ms))
            << "played once";
    }
    std::remove(file.c_str());
}

TEST(BoardPlaying, LoopPlaysTheRecordingAgainAndAgain)
{
    const std::vector<int> samples = {0, 511, 512, 1023, 700};
    const std::string file = TemporaryFile(PcmFileBytes(samples));
    BoardProcess board(PENNANT_BOARD_PATH, {"--play", file, "--loop", "--fast"});
    ASSERT_FALSE(board.DevicePath().empty()) << board.Errors();
    Port port(board.DevicePath());
    port.Start();
    std::vector<int> got = Decoded(port.Read(30));
    ASSERT_GE(got.size(), 15u);
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(got[i], samples[i % samples.size()]) << i;
    std::remove(file.c_str());
}

// A real ECG: fifteen minutes of MIT-BIH record 100 as a recording (see
// tests/data/ecg/README.md).
TEST(BoardPlaying, TheMitBihEcgArrivesAsRecorded)
{
    const std::string file = kBundledEcgPath;
    const std::vector<unsigned char> recording = FileBytes(file);
    ASSERT_EQ(recording.size(), 864000u);
    BoardProcess board(PENNANT_BOARD_PATH, {"--play", file, "--fast"});
    ASSERT_FALSE(board.DevicePath().empty()) << board.Errors();
    Port port(board.DevicePath());
    port.Start();
    const std::vector<int> got = Decoded(port.Read(recording.size()));
    ASSERT_EQ(got.size(), recording.size() / 2);
    EXPECT_EQ(PcmFileBytes(got), recording);
}

TEST(BoardPlaying, AFileThatIsNoRecordingIsRefusedWithItsReason)
{
    struct Case {
        std::vector<unsigned char> bytes;
        const char* says;
    };
    const Case cases[] = {
        {{}, ": holds no samples"},
        {{0x00, 0x80, 0x40}, ": 3 bytes, not whole 2-byte samples (the last one starts at byte offset 2)"},
        {{0x00, 0x80, 0x41, 0x80}, ": the value -32703 at byte offset 2 is no sample"},
    };
    for (const Case& c : cases) {
        const std::string file = TemporaryFile(c.bytes);
        BoardProcess board(PENNANT_BOARD_PATH, {"--play", file});
        EXPECT_TRUE(board.DevicePath().empty());
        EXPECT_FALSE(board.Wait()) << "a non-zero exit";
        const std::string& errors = board.Errors();
        EXPECT_EQ(errors.rfind("pennant-board: " + file + c.says, 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        std::remove(file.c_str());
    }
    struct Refused {
        std::vector<std::string> options;
        const char* says;
    };
    const Refused refused[] = {
        {{"--play", "/nonexistent/ecg.pcm"}, "/nonexistent/ecg.pcm: cannot be read: No such file or directory"},
        {{"--play", "/tmp"}, "/tmp: not a recording: a folder"},
        {{"--play", "/dev/zero"}, "/dev/zero: not a recording: not a regular file"},
        {{"--speed", "nan"}, "--speed takes a number from 0.001 to 1000, not \"nan\""},
        {{"--speed", "inf"}, "--speed takes a number from 0.001 to 1000, not \"inf\""},
        {{"--speed", "1e300"}, "--speed takes a number from 0.001 to 1000, not \"1e300\""},
        {{"--speed", "0"}, "--speed takes a number from 0.001 to 1000, not \"0\""},
        {{"--count", "nan"}, "--count takes a number from 0 to 1e+12, not \"nan\""},
        {{"--count", "inf"}, "--count takes a number from 0 to 1e+12, not \"inf\""},
        {{"--count", "1e30"}, "--count takes a number from 0 to 1e+12, not \"1e30\""},
        {{"--frequency", "nan"}, "--frequency takes a number from 0.001 to 240, not \"nan\""},
        {{"--amplitude", "nan"}, "--amplitude takes a number from 0 to 1023, not \"nan\""},
        {{"--offset", "nan"}, "--offset takes a number from 0 to 1023, not \"nan\""},
        {{"--offset", "2000"}, "--offset takes a number from 0 to 1023, not \"2000\""},
    };
    for (const Refused& c : refused) {
        BoardProcess board(PENNANT_BOARD_PATH, c.options);
        EXPECT_FALSE(board.Wait()) << c.says;
        EXPECT_EQ(board.Errors(), std::string("pennant-board: ") + c.says + "\n");
    }
}

} // namespace
