#include "BoardProcess.h"

#include "Patience.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

BoardProcess::BoardProcess(const std::string& program, const std::vector<std::string>& options)
{
    int out[2];
    int err[2];
    if (pipe(out) != 0)
        return;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& option : options)
        argv.push_back(const_cast<char*>(option.c_str()));
    argv.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    m_errors = err[0];
    // A board that never says its device leaves the path empty.
    pollfd said = {out[0], POLLIN, 0};
    const bool spoke = poll(&said, 1, static_cast<int>(kPatience.count())) == 1;
    FILE* lines = fdopen(out[0], "r");
    char path[256] = {};
    if (spoke && lines != nullptr && std::fgets(path, sizeof path, lines) != nullptr) {
        path[std::strcspn(path, "\n")] = '\0';
        m_path = path;
    }
    if (lines != nullptr)
        std::fclose(lines);
}

BoardProcess::~BoardProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_errors >= 0)
        close(m_errors);
}

bool BoardProcess::Wait()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    const bool ended = waitpid(m_pid, &status, 0) == m_pid;
    m_pid = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool BoardProcess::EndWith(int signal)
{
    if (m_pid > 0)
        kill(m_pid, signal);
    return Wait();
}

const std::string& BoardProcess::Errors()
{
    // Once the board has ended, its stderr holds all it will ever write.
    char chunk[256];
    ssize_t got;
    while (m_errors >= 0 && (got = read(m_errors, chunk, sizeof chunk)) > 0)
        m_errorText.append(chunk, static_cast<std::size_t>(got));
    return m_errorText;
}

long long BoardProcess::SentSamples()
{
    const std::string& text = Errors();
    long long sent = -1;
    const std::size_t at = text.rfind("sent ");
    if (at != std::string::npos)
        std::sscanf(text.c_str() + at, "sent %lld samples", &sent);
    return sent;
}
