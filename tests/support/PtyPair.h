// A pseudo-terminal pair standing in for a board on a serial port: the
// program opens the device end by its path, the test holds the other end.
#ifndef TESTS_SUPPORT_PTYPAIR_H
#define TESTS_SUPPORT_PTYPAIR_H

#include <chrono>
#include <string>
#include <vector>

class PtyPair {
public:
    // Opens the pair; the device end is closed again, so only whoever
    // opens its path holds it.
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& DevicePath() const { return m_path; }
    int BoardFd() const { return m_board; }

    void Send(const std::vector<unsigned char>& bytes) const;
    void Send(const std::string& bytes) const;
    // What has arrived from the device end, as ReadAtLeast (TestFiles.h)
    // reads it: all of it once at least count bytes are there, and then
    // what more comes within `quiet`.
    std::vector<unsigned char> Receive(std::size_t count,
                                       std::chrono::milliseconds quiet = std::chrono::milliseconds(0)) const;
    // Waits until the device end holds at least this many received bytes
    // while nobody holds it; false when the patience (Patience.h) passes
    // first.
    bool WaitUntilQueued(int bytes) const;
    // Closes the board's end, as pulling the board's plug does.
    void Unplug();

private:
    int m_board = -1;
    std::string m_path;
};

#endif // TESTS_SUPPORT_PTYPAIR_H
