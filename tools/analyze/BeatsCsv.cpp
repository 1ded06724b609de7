#include "BeatsCsv.h"

#include "AnalyzeTold.h"

#include <cerrno>
#include <vector>

BeatsCsv::~BeatsCsv()
{
    if (m_out != nullptr)
        std::fclose(m_out);
}

bool BeatsCsv::Open()
{
    if (m_path.empty())
        return true;
    std::string why;
    if (!m_live && !m_whole.Begin(m_path, &why)) {
        m_failed = true;
        return Fail(why);
    }
    m_out = std::fopen(m_live ? m_path.c_str() : m_whole.Written().c_str(), "w");
    if (m_out == nullptr)
        return GiveUp();
    return Header();
}

bool BeatsCsv::StartAnew()
{
    if (m_out == nullptr)
        return !m_failed;
    m_written = 0;
    return std::freopen(m_path.c_str(), "w", m_out) != nullptr ? Header() : GiveUp(true);
}

bool BeatsCsv::Write(const SignalQuality& quality)
{
    const std::size_t before = m_written;
    const std::vector<std::size_t>& beats = quality.Beats();
    for (; m_out != nullptr && m_written < beats.size(); ++m_written) {
        const std::size_t beat = beats[m_written];
        const QualityWindow* window = quality.WindowOf(beat);
        if (window == nullptr)
            break;
        const double seconds = static_cast<double>(beat) / m_rate;
        const int put =
            m_written > 0
                ? std::fprintf(m_out, "%zu,%.4f,%.1f,%.2f\n", beat, seconds,
                               60.0 * m_rate / static_cast<double>(beat - beats[m_written - 1]), window->agreement)
                : std::fprintf(m_out, "%zu,%.4f,,%.2f\n", beat, seconds, window->agreement);
        if (put < 0)
            return GiveUp();
    }
    if (m_out != nullptr && m_written > before && std::fflush(m_out) != 0)
        return GiveUp();
    return !m_failed;
}

bool BeatsCsv::Finish(const SignalQuality& quality)
{
    if (m_out == nullptr || !Write(quality))
        return !m_failed;
    std::FILE* out = m_out;
    m_out = nullptr;
    errno = 0;
    if (std::fclose(out) != 0)
        return GiveUp(true);
    std::string why;
    if (!m_live && !m_whole.Commit(&why)) {
        m_failed = true;
        return Fail(why);
    }
    return true;
}

bool BeatsCsv::Header()
{
    return (std::fputs("index,seconds,bpm,quality\n", m_out) >= 0 && std::fflush(m_out) == 0) || GiveUp();
}

// Told once, with the reason of the write that failed; what was written
// of a finished recording's CSV is removed.
bool BeatsCsv::GiveUp(bool closed)
{
    Fail(CannotWrite(m_path));
    if (m_out != nullptr && !closed)
        std::fclose(m_out);
    m_out = nullptr;
    m_whole.GiveUp();
    m_failed = true;
    return false;
}
