// The serial module on real pseudo-terminals, as the program uses it.
#include "ComMap.h"
#include "DeviceQueue.h"
#include "Patience.h"
#include "PtyPair.h"
#include "serial.h"
#include "serial_line_speed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <fcntl.h>

namespace {

speed_t StandardSpeed(unsigned baud)
{
    switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

class SerialPty : public testing::Test {
protected:
    void SetUp() override { MapCom(1, pty.DevicePath()); }
    void TearDown() override
    {
        CloseAllPorts();
        UnmapAllComs();
    }

    // Runs serial_open and returns its line on standard output; failure,
    // when given, takes why it failed. The module leaves standard error to
    // its caller.
    std::string OpenPrinting(int index, int baud, int* result, std::string* failure = nullptr)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        *result = serial_open(index, baud);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        if (failure != nullptr)
            *failure = serial_open_failure(index);
        return testing::internal::GetCapturedStdout();
    }

    // COM1 has nothing to poll now, and what the board sends next arrives.
    void ExpectNothingPolledThenWhatComes()
    {
        unsigned char buffer[64];
        EXPECT_EQ(serial_poll(0, buffer, sizeof buffer), 0);
        pty.Send("v3");
        EXPECT_EQ(PollFor(2), (std::vector<unsigned char>{'v', '3'}));
    }

    // Polls until atLeast bytes came or the patience passed.
    std::vector<unsigned char> PollFor(std::size_t atLeast, int size = 4096)
    {
        std::vector<unsigned char> got;
        std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
        Eventually([&] {
            const int n = serial_poll(0, buffer.data(), size);
            EXPECT_LE(n, std::min(size, 4096));
            got.insert(got.end(), buffer.begin(), buffer.begin() + n);
            return got.size() >= atLeast;
        });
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
        // Terminal settings asked of the board's end are the device's. A
        // rate that termios names reads back through plain termios, as stty
        // and every other program read it; the others through termios2.
        struct termios tio;
        ASSERT_EQ(tcgetattr(pty.BoardFd(), &tio), 0);
        if (baud < 128000) {
            EXPECT_EQ(cfgetospeed(&tio), StandardSpeed(baud)) << baud;
            EXPECT_EQ(cfgetispeed(&tio), StandardSpeed(baud)) << baud;
        } else {
            unsigned speed = 0;
            ASSERT_TRUE(serial_get_line_speed(pty.BoardFd(), &speed));
            EXPECT_EQ(speed, baud);
        }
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
    // Nothing is sent until the empty poll has returned: a read that waited
    // for data would wait for good. (A read's time-out is ruled out by the
    // line's VMIN and VTIME of 0, above.)
    ExpectNothingPolledThenWhatComes();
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
    std::string error;
    EXPECT_EQ(OpenPrinting(1, 9600, &result, &error), "unable to open comport\n");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(error.rfind("cannot open " + pty.DevicePath() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("another program holds the port"), std::string::npos) << error;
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
    struct Case {
        const char* path;
        const char* why;
    };
    for (const Case& c : {Case{"/dev/wxpennant-no-such-device",
                               "No such file or directory; is the board plugged in"},
                          Case{"/dev/null", "not a serial port"}}) {
        MapCom(1, c.path);
        int result = -1;
        std::string error;
        EXPECT_EQ(OpenPrinting(0, 9600, &result, &error), "unable to open comport\n") << c.path;
        EXPECT_EQ(result, 1);
        EXPECT_EQ(error.rfind(std::string("cannot open ") + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    // A good open forgets the reason.
    MapCom(1, pty.DevicePath());
    ASSERT_EQ(serial_open(0, 9600), 0);
    EXPECT_STREQ(serial_open_failure(0), "");
}

// Root opens any device, so the user without permission is a child that
// gives its root away first.
TEST_F(SerialPty, ADeviceTheUserMayNotOpenPointsAtTheDialoutGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: a child becomes a user that may not open the device";
    chmod(pty.DevicePath().c_str(), 0600);
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int result = serial_open(0, 9600);
        const char* failure = serial_open_failure(0);
        (void)!write(errors[1], failure, std::strlen(failure));
        _exit(result == 1 ? 0 : 4);
    }
    close(errors[1]);
    int status = 0;
    waitpid(child, &status, 0);
    char text[512] = {};
    (void)!read(errors[0], text, sizeof text - 1);
    close(errors[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string error = text;
    EXPECT_NE(error.find("cannot open " + pty.DevicePath() + ": Permission denied"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("dialout group: sudo usermod -aG dialout $USER"), std::string::npos)
        << error;
}

TEST_F(SerialPty, WhatTheBoardSentBeforeTheOpenIsNotPolled)
{
    pty.Send("stale bytes");
    ASSERT_TRUE(pty.WaitUntilQueued(11));
    ASSERT_EQ(serial_open(0, 9600), 0);
    ExpectNothingPolledThenWhatComes();
}

TEST_F(SerialPty, AWriteTheDeviceNeverTakesGivesUp)
{
    ASSERT_EQ(serial_open(0, 9600), 0);
    // The board never reads: once the line's buffers are full, nothing
    // more goes out. The write tells how much went.
    std::vector<unsigned char> lots(1 << 20, 'x');
    const int size = static_cast<int>(lots.size());
    const int taken = serial_send_buffer(0, lots.data(), size);
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, size);
    // Each write into the full line gives up, and not before the write
    // limit (how soon after it is up to the machine's load).
    for (const int bytes : {1, 100}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(serial_send_buffer(0, lots.data(), bytes), -1) << "nothing taken is a failure";
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << bytes;
    }
    EXPECT_EQ(serial_send_byte(0, '3'), -1);

    // The board takes a little: a write into the nearly full buffer goes
    // in part, and tells how much.
    EXPECT_FALSE(pty.Receive(2000).empty());
    const int part = serial_send_buffer(0, lots.data(), size);
    EXPECT_GT(part, 0);
    EXPECT_LT(part, size);

    // The port still works for reading.
    pty.Send("v3");
    EXPECT_EQ(PollFor(2), (std::vector<unsigned char>{'v', '3'}));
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
    EXPECT_EQ(PollFor(2), (std::vector<unsigned char>{'y', '8'}));
}

TEST_F(SerialPty, CtsReadsZeroWhereThereAreNoModemLines)
{
    ASSERT_EQ(serial_open(0, 9600), 0);
    EXPECT_EQ(serial_cts_enabled(0), 0);
}

} // namespace
