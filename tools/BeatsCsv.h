#ifndef TOOLS_BEATSCSV_H
#define TOOLS_BEATSCSV_H

#include "AnalyzeTold.h"
#include "SignalQuality.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// The beats CSV when --beats asks for one, written as the beats are found;
// without it every call does nothing. Every write is checked: a file that
// fails is told at once, with the system's reason, and given up.
class BeatsCsv {
public:
    BeatsCsv(const std::string& path, double rate) : m_path(path), m_rate(rate) {}
    ~BeatsCsv()
    {
        if (m_out != nullptr)
            std::fclose(m_out);
    }
    BeatsCsv(const BeatsCsv&) = delete;
    BeatsCsv& operator=(const BeatsCsv&) = delete;

    bool Open()
    {
        if (m_path.empty())
            return true;
        m_out = std::fopen(m_path.c_str(), "w");
        if (m_out == nullptr)
            return GiveUp();
        return Header();
    }

    // From its header again, for a followed recording started anew.
    bool StartAnew()
    {
        if (m_out == nullptr)
            return !m_failed;
        m_written = 0;
        return std::freopen(m_path.c_str(), "w", m_out) != nullptr ? Header() : GiveUp(true);
    }

    // Each beat not written yet whose window is judged, with its quality,
    // handed to the system at once (a reader of a followed recording's
    // beats sees them as they come).
    bool Write(const SignalQuality& quality)
    {
        const std::size_t before = m_written;
        const std::vector<std::size_t>& beats = quality.Beats();
        for (; m_out != nullptr && m_written < beats.size(); ++m_written) {
            const std::size_t beat = beats[m_written];
            const QualityWindow* window = quality.WindowOf(beat);
            if (window == nullptr)
                break;
            const double bpm =
                m_written > 0 ? 60.0 * m_rate / static_cast<double>(beat - beats[m_written - 1]) : 0;
            const int put = m_written > 0
                                ? std::fprintf(m_out, "%zu,%.4f,%.1f,%.2f\n", beat, beat / m_rate, bpm,
                                               window->agreement)
                                : std::fprintf(m_out, "%zu,%.4f,,%.2f\n", beat, beat / m_rate,
                                               window->agreement);
            if (put < 0)
                return GiveUp();
        }
        if (m_out != nullptr && m_written > before && std::fflush(m_out) != 0)
            return GiveUp();
        return !m_failed;
    }

    // The last beats, and the file closed; false when any write failed.
    bool Finish(const SignalQuality& quality)
    {
        if (m_out == nullptr || !Write(quality))
            return !m_failed;
        FILE* out = m_out;
        m_out = nullptr;
        errno = 0;
        return std::fclose(out) == 0 || GiveUp();
    }

private:
    bool Header()
    {
        return (std::fputs("index,seconds,bpm,quality\n", m_out) >= 0 && std::fflush(m_out) == 0) ||
               GiveUp();
    }

    // Told once, with the reason of the write that failed.
    bool GiveUp(bool closed = false)
    {
        Fail(CannotWrite(m_path));
        if (m_out != nullptr && !closed)
            std::fclose(m_out);
        m_out = nullptr;
        m_failed = true;
        return false;
    }

    std::string m_path;
    double m_rate;
    FILE* m_out = nullptr;
    std::size_t m_written = 0;
    bool m_failed = false;
};

#endif // TOOLS_BEATSCSV_H
