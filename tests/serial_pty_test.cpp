// The serial module on real pseudo-terminals, as the program uses it.
#include "ComMap.h"
#include "DeviceQueue.h"
#include "PtyPair.h"
#include "serial.h"
#include "serial_line_speed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <fcntl.h>

namespace {

class SerialPty : public testing::Test {
protected:
    void SetUp() override { MapCom(1, pty.DevicePath()); }
    void TearDown() override
    {
        for (int i = 0; i < SERIAL_PORT_COUNT; ++i)
            serial_close(i);
        UnmapAllComs();
    }

    std::string OpenPrinting(int index, int baud, int* result)
    {
        testing::internal::CaptureStdout();
        *result = serial_open(index, baud);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // Polls until atLeast bytes came or a deadline passed.
    std::vector<unsigned char> PollFor(std::size_t atLeast, int size = 4096)
    {
        std::vector<unsigned char> got;
        std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < atLeast && std::chrono::steady_clock::now() < deadline) {
            const int n = serial_poll(0, buffer.data(), size);
            EXPECT_LE(n, std::min(size, 4096));
            got.insert(got.end(), buffer.begin(), buffer.begin() + n);
            if (n == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return got;
    }

    int DescriptorsOnDevice() const { return DescriptorsOn(pty.DevicePath()); }

    PtyPair pty;
};

TEST_F(SerialPty, EveryRateSetsUpAnEightNOneRawLine)
{
    for (unsigned baud : {110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 19200u, 38400u, 57600u,
                          115200u, 128000u, 256000u}) {
        ASSERT_EQ(serial_open(0, static_cast<int>(baud)), 0) << baud;
        // Terminal settings asked of the board's end are the device's.
        unsigned speed = 0;
        ASSERT_TRUE(serial_get_line_speed(pty.BoardFd(), &speed));
        EXPECT_EQ(speed, baud);
        struct termios tio;
        ASSERT_EQ(tcgetattr(pty.BoardFd(), &tio), 0);
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8)) << baud;
        EXPECT_FALSE(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS | HUPCL)) << baud;
        EXPECT_TRUE((tio.c_cflag & (CLOCAL | CREAD)) == (CLOCAL | CREAD)) << baud;
        EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP)) << baud;
        EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG)) << baud;
        EXPECT_FALSE(tio.c_oflag & OPOST) << baud;
        EXPECT_EQ(tio.c_cc[VMIN], 0);
        EXPECT_EQ(tio.c_cc[VTIME], 0);
        serial_close(0);
    }
}

TEST_F(SerialPty, PollReturnsAtOnceWithWhatHasArrived)
{
    ASSERT_EQ(serial_open(0, 9600), 0);
    unsigned char buffer[64];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(serial_poll(0, buffer, sizeof buffer), 0);
    // Not a speed check: a read that waited would take the test's whole
    // time-out, not a fraction of a second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    pty.Send("v3");
    EXPECT_EQ(PollFor(2), (std::vector<unsigned char>{'v', '3'}));
}

TEST_F(SerialPty, LargeBacklogComesInPiecesOfAtMost4096WithNothingLost)
{
    ASSERT_EQ(serial_open(0, 9600), 0);
    std::vector<unsigned char> sent(10000);
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<unsigned char>(i * 7);
    std::thread board([&] { pty.Send(sent); });
    const std::vector<unsigned char> got = PollFor(sent.size(), 10000);
    board.join();
    EXPECT_EQ(got, sent);
}

TEST_F(SerialPty, AllByteValuesPassBothWaysUnchanged)
{
    ASSERT_EQ(serial_open(0, 9600), 0);
    std::vector<unsigned char> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    pty.Send(all);
    EXPECT_EQ(PollFor(256), all);

    EXPECT_EQ(serial_send_buffer(0, all.data(), 256), 256);
    EXPECT_EQ(pty.Receive(256), all);
    serial_send_byte(0, '3');
    serial_send_string(0, "ab");
    EXPECT_EQ(pty.Receive(3), (std::vector<unsigned char>{'3', 'a', 'b'}));
}

TEST_F(SerialPty, APortHeldElsewhereDoesNotOpen)
{
    ASSERT_EQ(serial_open(0, 9600), 0);
    MapCom(2, pty.DevicePath());
    int result = -1;
    EXPECT_EQ(OpenPrinting(1, 9600, &result), "unable to open comport\n");
    EXPECT_EQ(result, 1);
    serial_close(0);

    // Another process holds it.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(pty.DevicePath().c_str(), O_RDWR | O_NOCTTY);
        char c = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(OpenPrinting(0, 9600, &result), "unable to open comport\n");
    EXPECT_EQ(result, 1);
    (void)!write(done[1], "x", 1);
    waitpid(child, nullptr, 0);
    // Released, it opens.
    EXPECT_EQ(serial_open(0, 9600), 0);
}

TEST_F(SerialPty, MissingOrNonTerminalDevicesDoNotOpen)
{
    for (const char* path : {"/dev/wxpennant-no-such-device", "/dev/null"}) {
        MapCom(1, path);
        int result = -1;
        EXPECT_EQ(OpenPrinting(0, 9600, &result), "unable to open comport\n") << path;
        EXPECT_EQ(result, 1);
    }
}

TEST_F(SerialPty, CloseReleasesTheDeviceAndTwiceIsHarmless)
{
    ASSERT_EQ(serial_open(0, 9600), 0);
    EXPECT_EQ(DescriptorsOnDevice(), 1);
    serial_close(0);
    EXPECT_EQ(DescriptorsOnDevice(), 0);
    serial_close(0);
    EXPECT_EQ(serial_open(0, 9600), 0);
}

TEST_F(SerialPty, HangUpReleasesTheEntryAndAReplugOpensAgain)
{
    ASSERT_EQ(serial_open(0, 9600), 0);
    pty.Send("v3");
    EXPECT_EQ(PollFor(2).size(), 2u);
    pty.Unplug();
    unsigned char buffer[16];
    EXPECT_EQ(serial_poll(0, buffer, sizeof buffer), 0);
    EXPECT_EQ(DescriptorsOnDevice(), 0);
    EXPECT_EQ(serial_send_buffer(0, buffer, 1), -1); // the entry is not open

    PtyPair replugged;
    MapCom(1, replugged.DevicePath());
    ASSERT_EQ(serial_open(0, 9600), 0);
    replugged.Send("y8");
    unsigned char got[2] = {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int n = 0;
    while (n < 2 && std::chrono::steady_clock::now() < deadline)
        n += serial_poll(0, got + n, 2 - n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(got[0], 'y');
}

TEST_F(SerialPty, CtsReadsZeroWhereThereAreNoModemLines)
{
    ASSERT_EQ(serial_open(0, 9600), 0);
    EXPECT_EQ(serial_cts_enabled(0), 0);
}

} // namespace
