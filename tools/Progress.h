#ifndef TOOLS_PROGRESS_H
#define TOOLS_PROGRESS_H

#include "AnalyzeTold.h"
#include "ToolHost.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>

// A progress line on standard error, for work that takes more than a
// moment, when standard error is a terminal (never in a script's output):
// from the start for a recording of some hours, which takes that long even
// on a fast machine, else once half a second has gone.
class Progress {
public:
    explicit Progress(std::size_t total)
        : m_total(total), m_shown(tool_host::ErrorIsTerminal()), m_start(Clock::now()),
          m_last(m_start), m_long(total >= kLongRecording)
    {
    }
    ~Progress() { ClearProgress(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(std::size_t done)
    {
        const Clock::time_point now = Clock::now();
        const bool due = m_drawn ? now - m_last >= std::chrono::milliseconds(250)
                                 : m_long || now - m_start >= std::chrono::milliseconds(500);
        if (!m_shown || !due)
            return;
        m_last = now;
        const double seconds =
            std::max(std::chrono::duration<double>(now - m_start).count(), 1e-3);
        char line[128];
        std::snprintf(line, sizeof line, "%3.0f %%, %zu of %zu samples, %.1f million a second",
                      100.0 * done / std::max<std::size_t>(m_total, 1), done, m_total, done / seconds / 1e6);
        ShowProgress(line);
        m_drawn = true;
    }

private:
    using Clock = std::chrono::steady_clock;
    // About 5 hours at 480 samples a second.
    static constexpr std::size_t kLongRecording = std::size_t(1) << 23;
    std::size_t m_total;
    bool m_shown;
    bool m_drawn = false;
    Clock::time_point m_start, m_last;
    bool m_long;
};

#endif // TOOLS_PROGRESS_H
