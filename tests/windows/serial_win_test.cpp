// The serial module's Win32 backend on real COM ports. Under wine,
// scripts/test-windows maps COM5 and COM6 to the two ends of a
// pseudo-terminal pair (joined by socat): the module opens COM5, the test
// holds COM6 as the board's end. Where wine differs from Windows on a
// pseudo-terminal the check is skipped with its reason.
#include "serial.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPort = 4;          // COM5
constexpr const char* kPortPath = "\\\\.\\COM5";
constexpr const char* kBoardPath = "\\\\.\\COM6";
constexpr int kMissingPort = 8;   // COM9, mapped to nothing

bool UnderWine()
{
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

HANDLE OpenRaw(const char* path)
{
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

class SerialWin : public testing::Test {
protected:
    void SetUp() override
    {
        board = OpenRaw(kBoardPath);
        ASSERT_NE(board, INVALID_HANDLE_VALUE) << "COM6 (the board's end) is not mapped";
        // The board's reads wait up to 100 ms for a byte.
        COMMTIMEOUTS timeouts = {};
        timeouts.ReadTotalTimeoutConstant = 100;
        ASSERT_TRUE(SetCommTimeouts(board, &timeouts));
        Drain();
    }

    void TearDown() override
    {
        for (int i = 0; i < SERIAL_PORT_COUNT; ++i)
            serial_close(i);
        if (board != INVALID_HANDLE_VALUE)
            CloseHandle(board);
    }

    std::string OpenPrinting(int index, int baud, int* result)
    {
        testing::internal::CaptureStdout();
        *result = serial_open(index, baud);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // What the module's port has received, within a deadline.
    std::vector<unsigned char> PollFor(std::size_t atLeast)
    {
        std::vector<unsigned char> got;
        unsigned char buffer[4096];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < atLeast && std::chrono::steady_clock::now() < deadline) {
            const int n = serial_poll(kPort, buffer, sizeof buffer);
            got.insert(got.end(), buffer, buffer + n);
            if (n == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return got;
    }

    std::vector<unsigned char> BoardReceive(std::size_t atMost)
    {
        std::vector<unsigned char> got(atMost);
        DWORD received = 0;
        if (!ReadFile(board, got.data(), static_cast<DWORD>(atMost), &received, nullptr))
            received = 0;
        got.resize(received);
        return got;
    }

    void BoardSend(const std::string& bytes)
    {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(board, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr));
        ASSERT_EQ(written, bytes.size());
    }

    // Whatever an earlier test left in the pair.
    void Drain()
    {
        while (!BoardReceive(256).empty()) {
        }
    }

    HANDLE board = INVALID_HANDLE_VALUE;
};

TEST_F(SerialWin, EveryRateSetsUpAnEightNOneLine)
{
    for (DWORD baud : {110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 19200u, 38400u, 57600u,
                       115200u, 128000u, 256000u}) {
        ASSERT_EQ(serial_open(kPort, static_cast<int>(baud)), 0) << baud;
        // Read back through a second handle: wine shares a COM port (on
        // Windows the port is exclusive, and this read-back is skipped).
        const HANDLE second = OpenRaw(kPortPath);
        if (second == INVALID_HANDLE_VALUE) {
            serial_close(kPort);
            GTEST_SKIP() << "the port is exclusive here: no second handle to read it back";
        }
        DCB line = {};
        line.DCBlength = sizeof line;
        ASSERT_TRUE(GetCommState(second, &line)) << baud;
        CloseHandle(second);
        if (UnderWine() && baud > 115200) {
            // Wine accepts 128000 and 256000 but a pseudo-terminal's line
            // falls back to 38400.
            std::printf("wine: %lu baud reads back as %lu\n", static_cast<unsigned long>(baud),
                        static_cast<unsigned long>(line.BaudRate));
        } else {
            EXPECT_EQ(line.BaudRate, baud);
        }
        EXPECT_EQ(line.ByteSize, 8) << baud;
        EXPECT_EQ(line.Parity, NOPARITY) << baud;
        EXPECT_EQ(line.StopBits, ONESTOPBIT) << baud;
        // No flow control of either kind.
        EXPECT_FALSE(line.fOutxCtsFlow || line.fOutxDsrFlow || line.fOutX || line.fInX) << baud;
        EXPECT_NE(line.fRtsControl, RTS_CONTROL_HANDSHAKE) << baud;
        EXPECT_NE(line.fDtrControl, DTR_CONTROL_HANDSHAKE) << baud;
        serial_close(kPort);
    }
}

TEST_F(SerialWin, PollReturnsAtOnceWithNothingThenWithWhatArrived)
{
    ASSERT_EQ(serial_open(kPort, 9600), 0);
    unsigned char buffer[64];
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(serial_poll(kPort, buffer, sizeof buffer), 0);
    // Not a speed target: a poll that waited would take the whole
    // read time-out, and that is seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));

    BoardSend("J0k1");
    EXPECT_EQ(PollFor(4), (std::vector<unsigned char>{'J', '0', 'k', '1'}));
}

TEST_F(SerialWin, AWrittenByteArrivesAtTheOtherEnd)
{
    ASSERT_EQ(serial_open(kPort, 9600), 0);
    EXPECT_EQ(serial_send_byte(kPort, '3'), 0);
    EXPECT_EQ(BoardReceive(16), std::vector<unsigned char>{'3'});
    const unsigned char bytes[] = {0x00, 0x7F, 0xFF};
    EXPECT_EQ(serial_send_buffer(kPort, bytes, 3), 3);
    std::vector<unsigned char> got;
    for (int i = 0; i < 20 && got.size() < 3; ++i) {
        const std::vector<unsigned char> more = BoardReceive(16);
        got.insert(got.end(), more.begin(), more.end());
    }
    EXPECT_EQ(got, (std::vector<unsigned char>{0x00, 0x7F, 0xFF}));
}

TEST_F(SerialWin, WhatArrivedBeforeTheOpenIsNotPolled)
{
    BoardSend("stale");
    // Held for a moment only to see the bytes wait at the port.
    const HANDLE port = OpenRaw(kPortPath);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    COMSTAT status = {};
    DWORD errors = 0;
    for (int i = 0; i < 500 && status.cbInQue < 5; ++i) {
        if (!ClearCommError(port, &errors, &status))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    CloseHandle(port);
    if (status.cbInQue < 5)
        GTEST_SKIP() << "the port does not tell what waits in it";
    ASSERT_EQ(serial_open(kPort, 9600), 0);
    unsigned char buffer[64];
    EXPECT_EQ(serial_poll(kPort, buffer, sizeof buffer), 0);
    BoardSend("v3");
    EXPECT_EQ(PollFor(2), (std::vector<unsigned char>{'v', '3'}));
}

TEST_F(SerialWin, AMissingPortFailsWithItsLineAndItsReason)
{
    int result = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenPrinting(kMissingPort, 9600, &result), "unable to open comport\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the caller tells the user";
    const std::string failure = serial_open_failure(kMissingPort);
    EXPECT_EQ(failure.rfind("cannot open \\\\.\\COM9: ", 0), 0u) << failure;
    EXPECT_NE(failure.find("is the board plugged in"), std::string::npos) << failure;
    EXPECT_EQ(failure.find("dialout"), std::string::npos) << failure;
    EXPECT_EQ(result, 1);
    unsigned char buffer[8];
    EXPECT_EQ(serial_poll(kMissingPort, buffer, sizeof buffer), 0);
}

TEST_F(SerialWin, RefusalsTouchNoPort)
{
    struct Case {
        int index, baud;
        const char* line;
    };
    for (const Case& c : {Case{16, 9600, "illegal comport number\n"},
                          Case{-1, 9600, "illegal comport number\n"},
                          Case{kPort, 14400, "invalid baudrate\n"}}) {
        int result = -1;
        EXPECT_EQ(OpenPrinting(c.index, c.baud, &result), c.line);
        EXPECT_EQ(result, 1);
    }
    // The refused open left COM5 free.
    const HANDLE port = OpenRaw(kPortPath);
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    CloseHandle(port);
    EXPECT_EQ(serial_send_buffer(kPort, reinterpret_cast<const unsigned char*>("x"), 1), -1);
}

TEST_F(SerialWin, AnOpenPortIsHeldExclusively)
{
    if (UnderWine())
        GTEST_SKIP() << "wine does not make COM ports exclusive";
    ASSERT_EQ(serial_open(kPort, 9600), 0);
    EXPECT_EQ(OpenRaw(kPortPath), INVALID_HANDLE_VALUE);
}

TEST_F(SerialWin, APortAnotherProgramHoldsSaysSo)
{
    if (UnderWine())
        GTEST_SKIP() << "wine does not make COM ports exclusive";
    const HANDLE holder = OpenRaw(kPortPath);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    int result = -1;
    EXPECT_EQ(OpenPrinting(kPort, 9600, &result), "unable to open comport\n");
    const std::string failure = serial_open_failure(kPort);
    EXPECT_NE(failure.find("another program holds the port"), std::string::npos) << failure;
    CloseHandle(holder);
}

TEST_F(SerialWin, CtsReadsZeroWithoutAModemLine)
{
    // Nothing drives CTS here. (Under wine GetCommModemStatus fails on a
    // pseudo-terminal, which the module reports as 0 as well.)
    ASSERT_EQ(serial_open(kPort, 9600), 0);
    EXPECT_EQ(serial_cts_enabled(kPort), 0);
}

TEST_F(SerialWin, CloseReleasesThePort)
{
    ASSERT_EQ(serial_open(kPort, 9600), 0);
    serial_close(kPort);
    serial_close(kPort);
    EXPECT_EQ(serial_poll(kPort, nullptr, 0), 0);
    ASSERT_EQ(serial_open(kPort, 9600), 0);
    BoardSend("z");
    EXPECT_EQ(PollFor(1), std::vector<unsigned char>{'z'});
}

} // namespace
