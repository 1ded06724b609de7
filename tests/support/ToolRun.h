// Runs one of the command-line tools as a user does, and keeps what it said.
#ifndef TESTS_SUPPORT_TOOLRUN_H
#define TESTS_SUPPORT_TOOLRUN_H

#include <string>
#include <vector>

struct ToolResult {
    int status = -1; // the exit status, -1 when it did not exit
    std::string out, err;
};

ToolResult RunTool(const std::string& program, const std::vector<std::string>& args);

#endif // TESTS_SUPPORT_TOOLRUN_H
