#include "EdfCopy.h"

#include "AnalyzeTold.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// EDFlib goes back to the header at the end: only a file of its own will do.
std::string NotAFileOfItsOwn(const std::string& path)
{
    std::error_code ignored;
    return "cannot write " + path + " as EDF+: " +
           (std::filesystem::is_directory(path, ignored) ? "a folder" : "not a regular file");
}

} // namespace

bool EdfCopy::Open(const Options& options, std::size_t samples)
{
    if (m_path.empty())
        return true;
    EdfSettings settings;
    settings.rate = static_cast<int>(std::lround(options.rate));
    settings.vref = options.vref;
    settings.gain = options.gain;
    std::string why;
    if (!StartOf(options, options.file, samples, &settings.start, &settings.startEstimated, &why))
        return Fail(why);
    settings.start += m_stretch.from / m_rate;
    if (!m_file.Begin(m_path, &why))
        return Fail(why);
    if (m_file.InPlace())
        return Fail(NotAFileOfItsOwn(m_path));
    if (!m_writer.Open(m_file.Written(), m_path, settings, &why))
        return Fail(why);
    if (settings.startEstimated)
        Say("the EDF+ file's start is estimated, as " + options.file +
            "'s last change less its duration: --start gives the time the recording began");
    return true;
}

bool EdfCopy::Add(std::size_t first, const std::vector<int>& block)
{
    if (m_path.empty())
        return true;
    const std::size_t from = std::max(first, m_stretch.from);
    const std::size_t to = std::min(first + block.size(), m_stretch.to);
    std::string why;
    return from >= to || m_writer.Add(block.data() + (from - first), to - from, &why) || Fail(why);
}

bool EdfCopy::Finish(const SignalQuality& quality)
{
    if (m_path.empty())
        return true;
    std::string why;
    return (Annotate(quality, &why) && m_writer.Close(&why) && m_file.Commit(&why)) || Fail(why);
}

// The beats, and the windows of poor signal, in the stretch.
bool EdfCopy::Annotate(const SignalQuality& quality, std::string* why)
{
    auto seconds = [&](std::size_t sample) { return static_cast<double>(sample - m_stretch.from) / m_rate; };
    for (std::size_t beat : quality.Beats()) {
        const QualityWindow* window = quality.WindowOf(beat);
        const char* text = window != nullptr && !window->Good() ? "beat (poor signal)" : "beat";
        if (beat >= m_stretch.from && beat < m_stretch.to && !m_writer.Annotate(seconds(beat), -1, text, why))
            return false;
    }
    for (const QualityWindow& window : quality.Windows()) {
        const std::size_t from = std::max(window.from, m_stretch.from);
        const std::size_t to = std::min(window.to, m_stretch.to);
        if (!window.Good() && from < to &&
            !m_writer.Annotate(seconds(from), seconds(to) - seconds(from), "poor signal", why))
            return false;
    }
    return true;
}
