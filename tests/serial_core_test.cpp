// The portable serial core over a recording backend: the checks, the
// order of the open steps, their messages, and what is refused.
#include "FakeSerialBackend.h"
#include "Patience.h"
#include "serial.h"
#include "serial_backend.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

using fake_serial::Fail;
using fake_serial::State;
using Calls = std::vector<std::string>;

class SerialCore : public testing::Test {
protected:
    void SetUp() override { fake_serial::Reset(); }
    void TearDown() override
    {
        for (int i = 0; i < SERIAL_PORT_COUNT; ++i)
            serial_close(i);
    }

    // Runs serial_open and returns what it printed.
    std::string Open(int index, int baud, int* result)
    {
        testing::internal::CaptureStdout();
        *result = serial_open(index, baud);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(SerialCore, OpenRunsItsStepsOnTheNamedPort)
{
    int result = -1;
    EXPECT_EQ(Open(2, 9600, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(State().calls, (Calls{"open \\\\.\\COM3", "build baud=9600 data=8 parity=N stop=1",
                                    "apply", "timeouts 500", "discard input"}));
    fake_serial::State().calls.clear();
    Open(15, 110, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(State().calls[0], "open \\\\.\\COM16");
    EXPECT_EQ(State().calls[1], "build baud=110 data=8 parity=N stop=1");
}

TEST_F(SerialCore, EveryRateHasItsModeText)
{
    for (int baud : {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 128000,
                     256000}) {
        fake_serial::Reset();
        int result = -1;
        Open(0, baud, &result);
        ASSERT_EQ(result, 0) << baud;
        EXPECT_EQ(State().calls[1],
                  "build baud=" + std::to_string(baud) + " data=8 parity=N stop=1");
        serial_close(0);
    }
}

TEST_F(SerialCore, EachFailingOpenStepPrintsItsLineAndLeavesNothingOpen)
{
    struct Case {
        int index, baud;
        Fail fail;
        const char* line;
        Calls calls;
    };
    const Case cases[] = {
        {16, 9600, Fail::Nothing, "illegal comport number\n", {}},
        {-1, 9600, Fail::Nothing, "illegal comport number\n", {}},
        {0, 14400, Fail::Nothing, "invalid baudrate\n", {}},
        {0, 0, Fail::Nothing, "invalid baudrate\n", {}},
        {4, 9600, Fail::Open, "unable to open comport\n", {"open \\\\.\\COM5"}},
        {4, 9600, Fail::BuildLine, "unable to set comport dcb settings\n",
         {"open \\\\.\\COM5", "build baud=9600 data=8 parity=N stop=1", "close \\\\.\\COM5"}},
        {4, 9600, Fail::ApplyLine, "unable to set comport cfg settings\n",
         {"open \\\\.\\COM5", "build baud=9600 data=8 parity=N stop=1", "apply",
          "close \\\\.\\COM5"}},
        {4, 9600, Fail::Timeouts, "unable to set comport time-out settings\n",
         {"open \\\\.\\COM5", "build baud=9600 data=8 parity=N stop=1", "apply", "timeouts 500",
          "close \\\\.\\COM5"}},
    };
    for (const Case& c : cases) {
        fake_serial::Reset();
        State().fail = c.fail;
        int result = -1;
        EXPECT_EQ(Open(c.index, c.baud, &result), c.line);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(State().calls, c.calls) << c.line;
        EXPECT_EQ(State().openConnections, 0);
        // The entry is not open: a poll is refused without a read.
        State().calls.clear();
        unsigned char buffer[8];
        EXPECT_EQ(serial_poll(c.index, buffer, sizeof buffer), 0);
        EXPECT_TRUE(State().calls.empty()) << c.line;
    }
}

TEST_F(SerialCore, RefusedOperationsMakeNoPlatformCall)
{
    int result = -1;
    Open(3, 9600, &result);
    ASSERT_EQ(result, 0);
    serial_close(3); // now "after close"
    State().calls.clear();

    unsigned char buffer[16] = {};
    testing::internal::CaptureStdout();
    for (int index : {-1, 16, 7 /* never opened */, 3 /* closed */}) {
        EXPECT_EQ(serial_poll(index, buffer, sizeof buffer), 0);
        EXPECT_EQ(serial_send_byte(index, 'x'), 0);
        EXPECT_EQ(serial_send_buffer(index, buffer, 4), -1);
        serial_send_string(index, "abc");
        EXPECT_EQ(serial_cts_enabled(index), 0);
        serial_close(index);
    }
    ASSERT_EQ(serial_open(3, 9600), 0);
    State().calls.clear();
    EXPECT_EQ(serial_poll(3, buffer, 0), 0);
    EXPECT_EQ(serial_poll(3, buffer, -5), 0);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(State().calls.empty());
}

TEST_F(SerialCore, PollIsCappedAtSizeAnd4096)
{
    int result = -1;
    Open(0, 9600, &result);
    State().incoming.assign(10000, 'a');
    std::vector<unsigned char> buffer(10000);
    EXPECT_EQ(serial_poll(0, buffer.data(), 10000), 4096);
    EXPECT_EQ(serial_poll(0, buffer.data(), 100), 100);
    EXPECT_EQ(State().calls.back(), "read 100");
    State().fail = Fail::Read;
    EXPECT_EQ(serial_poll(0, buffer.data(), 100), 0);
}

TEST_F(SerialCore, HangUpClosesTheEntry)
{
    int result = -1;
    Open(5, 9600, &result);
    State().hangUpOnRead = true;
    unsigned char buffer[16];
    EXPECT_EQ(serial_poll(5, buffer, sizeof buffer), 0);
    EXPECT_EQ(State().calls.back(), "close \\\\.\\COM6");
    EXPECT_EQ(State().openConnections, 0);
    State().calls.clear();
    EXPECT_EQ(serial_poll(5, buffer, sizeof buffer), 0);
    EXPECT_TRUE(State().calls.empty());
}

TEST_F(SerialCore, OpeningAnOpenEntryClosesTheEarlierConnection)
{
    int result = -1;
    Open(1, 9600, &result);
    Open(1, 19200, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(State().openConnections, 1);
    EXPECT_EQ(State().calls[5], "close \\\\.\\COM2");
}

TEST_F(SerialCore, AnOpenThatFailsSaysWhichDeviceAndWhy)
{
    struct Case {
        int failure;
        const char* advice;
    };
    const Case cases[] = {
        {SERIAL_OPEN_MISSING, "is the board plugged in"},
        {SERIAL_OPEN_DENIED, "dialout group: sudo usermod -aG dialout $USER"},
        {SERIAL_OPEN_HELD, "another program holds the port"},
        {SERIAL_OPEN_NOT_A_PORT, "not a serial port"},
        {SERIAL_OPEN_OTHER, ""},
    };
    for (const Case& c : cases) {
        fake_serial::Reset();
        State().fail = Fail::Open;
        State().openFailure = c.failure;
        int result = -1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Open(2, 9600, &result), "unable to open comport\n") << c.advice;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the caller tells the user";
        const std::string failure = serial_open_failure(2);
        EXPECT_EQ(failure.rfind("cannot open /dev/fake-COM3: the fake's reason", 0), 0u) << failure;
        EXPECT_NE(failure.find(c.advice), std::string::npos) << failure;
        EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
        EXPECT_EQ(serial_is_open(2), 0);
    }
    // A set-up step that fails names the device and the step; an open that
    // succeeds leaves no reason.
    fake_serial::Reset();
    State().fail = Fail::ApplyLine;
    int result = -1;
    Open(2, 9600, &result);
    EXPECT_STREQ(serial_open_failure(2),
                 "cannot set up /dev/fake-COM3: unable to set comport cfg settings");
    State().fail = Fail::Nothing;
    Open(2, 9600, &result);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(serial_open_failure(2), "");
}

TEST_F(SerialCore, ARefusedRateLeavesNoReasonOfAnEarlierOpen)
{
    State().fail = Fail::Open;
    State().openFailure = SERIAL_OPEN_MISSING;
    int result = -1;
    Open(4, 9600, &result);
    ASSERT_STRNE(serial_open_failure(4), "");
    EXPECT_EQ(Open(4, 9601, &result), "invalid baudrate\n");
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(serial_open_failure(4), "") << "the old reason is not this open's";
    EXPECT_STREQ(serial_open_notice(4), "");
}

TEST_F(SerialCore, ThePortKeepsItsDeviceNameAfterItCloses)
{
    EXPECT_STREQ(serial_device(6), "");
    int result = -1;
    Open(6, 9600, &result);
    EXPECT_EQ(serial_is_open(6), 1);
    State().hangUpOnRead = true;
    unsigned char buffer[4];
    serial_poll(6, buffer, sizeof buffer);
    EXPECT_EQ(serial_is_open(6), 0);
    EXPECT_STREQ(serial_device(6), "/dev/fake-COM7");
    EXPECT_STREQ(serial_device(-1), "");
    EXPECT_STREQ(serial_device(16), "");
}

TEST_F(SerialCore, WhatArrivedBeforeTheOpenIsDropped)
{
    State().incoming.assign(100, 'a');
    int result = -1;
    Open(0, 9600, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(State().calls.back(), "discard input") << "after the set-up, before any read";
    unsigned char buffer[128];
    EXPECT_EQ(serial_poll(0, buffer, sizeof buffer), 0) << "the 100 bytes from before are gone";
    State().incoming.assign({'v', '3'});
    EXPECT_EQ(serial_poll(0, buffer, sizeof buffer), 2) << "what came after the open is kept";
    EXPECT_EQ(buffer[0], 'v');
}

TEST_F(SerialCore, AWriteTellsWhatTheDeviceTookAndFailsWhenItTookNothing)
{
    int result = -1;
    Open(0, 9600, &result);
    const unsigned char data[] = {1, 2, 3};
    State().writeTakes = 0; // the limit passed with nothing taken
    EXPECT_EQ(serial_send_byte(0, '3'), -1);
    EXPECT_EQ(serial_send_buffer(0, data, 3), -1);
    State().writeTakes = 2; // the limit passed with part taken: that part counts
    EXPECT_EQ(serial_send_buffer(0, data, 3), 2);
    State().writeTakes = -1;
    State().fail = Fail::Write;
    EXPECT_EQ(serial_send_byte(0, '3'), -1);
    EXPECT_EQ(serial_send_buffer(0, data, 3), -1);
}

// Whoever watches standard output sees each line when it is written, even
// while the program goes on running.
TEST(SerialOutput, LinesReachAPipeAtOnce)
{
    int lines[2], done[2];
    ASSERT_EQ(pipe(lines), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(lines[1], STDOUT_FILENO);
        serial_open(16, 9600);
        char byte;
        (void)!read(done[0], &byte, 1); // runs on until told to end
        _exit(0);
    }
    close(lines[1]);
    pollfd pfd = {lines[0], POLLIN, 0};
    char got[64] = {};
    const bool arrived = poll(&pfd, 1, static_cast<int>(kPatience.count())) == 1;
    if (arrived)
        (void)!read(lines[0], got, sizeof got - 1);
    (void)!write(done[1], "x", 1);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(arrived);
    EXPECT_STREQ(got, "illegal comport number\n");
}

TEST_F(SerialCore, WritesAndModemStatus)
{
    int result = -1;
    Open(0, 9600, &result);
    EXPECT_EQ(serial_send_byte(0, '3'), 0);
    const unsigned char data[] = {1, 2, 3};
    EXPECT_EQ(serial_send_buffer(0, data, 3), 3);
    serial_send_string(0, "ok");
    EXPECT_EQ(State().written, (std::vector<unsigned char>{'3', 1, 2, 3, 'o', 'k'}));
    EXPECT_EQ(serial_cts_enabled(0), 1);
    State().cts = 0;
    EXPECT_EQ(serial_cts_enabled(0), 0);
    State().cts = 1;
    State().fail = Fail::Cts;
    EXPECT_EQ(serial_cts_enabled(0), 0);
    serial_close(0);
    serial_close(0); // the second close does nothing
    EXPECT_EQ(State().openConnections, 0);
}

} // namespace
