// The simulated board as a process of its own, serving a pseudo-terminal.
#ifndef TESTS_SUPPORT_BOARDPROCESS_H
#define TESTS_SUPPORT_BOARDPROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

class BoardProcess {
public:
    // Starts the board program with the options and reads the device path
    // it prints; DevicePath() is empty when that failed, or none came within
    // the patience (Patience.h).
    BoardProcess(const std::string& program, const std::vector<std::string>& options);
    // Ends the board if it still runs.
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    const std::string& DevicePath() const { return m_path; }

    // Waits for the board to end by itself; true when it ended with 0.
    bool Wait();
    // Sends the board the signal, then waits as Wait() does.
    bool EndWith(int signal);
    // After Wait(): all the board wrote to standard error.
    const std::string& Errors();
    // After Wait(): the count from the board's closing "sent N samples"
    // line, or -1.
    long long SentSamples();

private:
    pid_t m_pid = -1;
    int m_errors = -1; // the read end of the board's stderr
    std::string m_errorText;
    std::string m_path;
};

#endif // TESTS_SUPPORT_BOARDPROCESS_H
