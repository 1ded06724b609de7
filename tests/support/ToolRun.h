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
    // True once standard output holds the text `times` times; false when it
    // has not within the deadline.
    bool WaitForOut(const std::string& text, int timeoutMs, int times = 1) const;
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
