#include "ToolRun.h"

#include "TestFiles.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

ToolResult RunTool(const std::string& program, const std::vector<std::string>& args)
{
    char outName[] = "/tmp/pennant-tool-out-XXXXXX";
    char errName[] = "/tmp/pennant-tool-err-XXXXXX";
    const int out = mkstemp(outName);
    const int err = mkstemp(errName);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ToolResult result;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = FileText(outName);
    result.err = FileText(errName);
    close(out);
    close(err);
    unlink(outName);
    unlink(errName);
    return result;
}
