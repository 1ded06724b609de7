// The simulated board as a process, with this test holding its port the
// way the program does.
#include "BoardProcess.h"
#include "DeviceQueue.h"
#include "SampleDecoder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds timeout = 5s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The program's side of the board's port.
class Port {
public:
    explicit Port(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~Port() { Close(); }
    bool IsOpen() const { return m_fd >= 0; }
    void Start() const { (void)!write(m_fd, "3", 1); }
    // What has arrived within the time, at least atLeast bytes if it can.
    std::vector<unsigned char> Read(std::size_t atLeast) const
    {
        std::vector<unsigned char> got;
        pollfd pfd = {m_fd, POLLIN, 0};
        while (got.size() < atLeast && poll(&pfd, 1, 5000) == 1) {
            unsigned char buffer[512];
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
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
    // Whatever was in flight is dropped, and nothing more comes.
    ASSERT_TRUE(Eventually([&] { return BytesQueuedAt(board.DevicePath()) == 0; }));
    EXPECT_FALSE(Eventually([&] { return BytesQueuedAt(board.DevicePath()) > 0; }, 700ms));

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

} // namespace
