#include "ToolRun.h"

#include "Patience.h"
#include "TestFiles.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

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

bool RunningTool::WaitForOut(const std::string& text, int times) const
{
    const auto found = [&] {
        const std::string out = Out();
        int count = 0;
        for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++count;
        return count;
    };
    for (int next = 1; next <= times; ++next)
        if (!Eventually([&] { return found() >= next; }))
            return false;
    return true;
}

namespace {

// What /proc says of the process: it sleeps, and catches SIGINT.
bool SleepsCatchingSigint(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    bool sleeping = false, catching = false;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("State:", 0) == 0)
            sleeping = line.find("S (sleeping)") != std::string::npos;
        if (line.rfind("SigCgt:", 0) == 0)
            catching = (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    }
    return sleeping && catching;
}

} // namespace

bool RunningTool::WaitUntilItWaits() const
{
    return Eventually([&] { return SleepsCatchingSigint(m_child); });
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

ToolResult RunToolThatMustNotHang(const std::string& program, const std::vector<std::string>& args)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kPatience).count();
    std::vector<std::string> timed{std::to_string(seconds), program};
    timed.insert(timed.end(), args.begin(), args.end());
    return RunTool("/usr/bin/timeout", timed);
}
