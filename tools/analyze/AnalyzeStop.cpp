#include "AnalyzeStop.h"

#include "ExitStatus.h"
#include "ToolHost.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStop(int signal)
{
    g_stop = signal;
}

} // namespace

void StopOnSignal()
{
    tool_host::OnStop(OnStop);
}

bool StopAsked()
{
    return g_stop != 0;
}

int StoppedStatus()
{
    return kExitSignalBase + g_stop;
}
