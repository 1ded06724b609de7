#include "ToolRun.h"

#include "TestFiles.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

RunningTool::RunningTool(const std::string& program, const std::vector<std::string>& args)
{
    const int out = mkstemp(m_outName);
    const int err = mkstemp(m_errName);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    m_child = fork();
    if (m_child == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out);
    close(err);
}

RunningTool::~RunningTool()
{
    if (m_child > 0) {
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
    }
    unlink(m_outName);
    unlink(m_errName);
}

std::string RunningTool::Out() const
{
    return FileText(m_outName);
}

std::string RunningTool::Err() const
{
    return FileText(m_errName);
}

bool RunningTool::WaitForOut(const std::string& text, int timeoutMs, int times) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::string out = Out();
        int found = 0;
        for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++found;
        if (found >= times)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ToolResult RunningTool::Stop()
{
    kill(m_child, SIGINT);
    return Wait();
}

ToolResult RunningTool::Wait()
{
    int status = 0;
    waitpid(m_child, &status, 0);
    m_child = -1;
    ToolResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = Out();
    result.err = Err();
    return result;
}

ToolResult RunTool(const std::string& program, const std::vector<std::string>& args)
{
    return RunningTool(program, args).Wait();
}
