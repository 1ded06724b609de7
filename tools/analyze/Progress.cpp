#include "Progress.h"

#include "AnalyzeTold.h"
#include "ToolHost.h"

#include <algorithm>
#include <cstdio>

namespace {

// About 5 hours at 480 samples a second.
constexpr std::size_t kLongRecording = std::size_t(1) << 23;

} // namespace

Progress::Progress(std::size_t total)
    : m_total(total), m_shown(tool_host::ErrorIsTerminal()), m_start(Clock::now()), m_last(m_start),
      m_long(total >= kLongRecording)
{
}

Progress::~Progress()
{
    ClearProgress();
}

void Progress::Update(std::size_t done)
{
    const Clock::time_point now = Clock::now();
    const bool due = m_drawn ? now - m_last >= std::chrono::milliseconds(250)
                             : m_long || now - m_start >= std::chrono::milliseconds(500);
    if (!m_shown || !due)
        return;
    m_last = now;
    const double seconds = std::max(std::chrono::duration<double>(now - m_start).count(), 1e-3);
    char line[128];
    std::snprintf(line, sizeof line, "%3.0f %%, %zu of %zu samples, %.1f million a second",
                  100.0 * done / std::max<std::size_t>(m_total, 1), done, m_total, done / seconds / 1e6);
    ShowProgress(line);
    m_drawn = true;
}
