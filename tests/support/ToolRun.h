// Runs one of the command-line tools as a user does, and keeps what it said.
#ifndef TESTS_SUPPORT_TOOLRUN_H
#define TESTS_SUPPORT_TOOLRUN_H

#include <sys/types.h>

#include <string>
#include <vector>

struct ToolResult {
    int status = -1; // the exit status, -1 when it did not exit
    std::string out, err;
};

ToolResult RunTool(const std::string& program, const std::vector<std::string>& args);
// RunTool for a run that must not wait on anything (a named pipe, say):
// one still running after the patience (Patience.h) is ended, with the
// status 124 that timeout(1) gives.
ToolResult RunToolThatMustNotHang(const std::string& program, const std::vector<std::string>& args);

// A tool left running, as one that follows a recording is: what it has
// said so far can be read at any time, and Stop ends it as Ctrl-C does.
class RunningTool {
public:
    RunningTool(const std::string& program, const std::vector<std::string>& args);
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    std::string Out() const;
    std::string Err() const;
    // True once standard output holds the text `times` times; false when one
    // of them does not come within the patience (Patience.h), which each is
    // given anew.
    bool WaitForOut(const std::string& text, int times = 1) const;
    // True once the tool catches SIGINT and sleeps, as one waiting for its
    // input does; false when the patience (Patience.h) passes first.
    bool WaitUntilItWaits() const;
    // SIGINT, and what the tool said until it ended.
    ToolResult Stop();
    // What it said, once it ended by itself.
    ToolResult Wait();

private:
    pid_t m_child = -1;
    char m_outName[32] = "/tmp/pennant-tool-out-XXXXXX";
    char m_errName[32] = "/tmp/pennant-tool-err-XXXXXX";
};

#endif // TESTS_SUPPORT_TOOLRUN_H
