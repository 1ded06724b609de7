#ifndef TOOLS_PROGRESS_H
#define TOOLS_PROGRESS_H

#include <chrono>
#include <cstddef>

// A progress line on standard error, for work that takes more than a
// moment, when standard error is a terminal (never in a script's output):
// from the start for a recording of some hours, which takes that long even
// on a fast machine, else once half a second has gone.
class Progress {
public:
    explicit Progress(std::size_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(std::size_t done);

private:
    using Clock = std::chrono::steady_clock;
    std::size_t m_total;
    bool m_shown;
    bool m_drawn = false;
    Clock::time_point m_start, m_last;
    bool m_long;
};

#endif // TOOLS_PROGRESS_H
