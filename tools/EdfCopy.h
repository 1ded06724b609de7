#ifndef TOOLS_EDFCOPY_H
#define TOOLS_EDFCOPY_H

#include "AnalyzeStretch.h"
#include "AnalyzeTold.h"
#include "EdfWriter.h"
#include "SignalQuality.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The EDF+ copy of the stretch when --edf asks for one, its samples written
// as they come and its annotations at the end; without it every call does
// nothing.
class EdfCopy {
public:
    EdfCopy(const std::string& path, const Stretch& stretch, double rate)
        : m_path(path), m_stretch(stretch), m_rate(rate)
    {
    }

    bool Open(const Options& options, std::size_t samples)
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
        if (!m_writer.Open(m_path, settings, &why))
            return Fail(why);
        if (settings.startEstimated)
            Say("the EDF+ file's start is estimated, as " + options.file +
                "'s last change less its duration: --start gives the time the recording began");
        return true;
    }

    // The block's samples within the stretch; `first` is the block's first
    // sample's index in the recording.
    bool Add(std::size_t first, const std::vector<int>& block)
    {
        if (m_path.empty())
            return true;
        const std::size_t from = std::max(first, m_stretch.from);
        const std::size_t to = std::min(first + block.size(), m_stretch.to);
        std::string why;
        return from >= to || m_writer.Add(block.data() + (from - first), to - from, &why) || Fail(why);
    }

    bool Finish(const SignalQuality& quality)
    {
        if (m_path.empty())
            return true;
        std::string why;
        auto seconds = [&](std::size_t sample) {
            return static_cast<double>(sample - m_stretch.from) / m_rate;
        };
        for (std::size_t beat : quality.Beats()) {
            const QualityWindow* window = quality.WindowOf(beat);
            const char* text = window != nullptr && !window->Good() ? "beat (poor signal)" : "beat";
            if (beat >= m_stretch.from && beat < m_stretch.to && !m_writer.Annotate(seconds(beat), -1, text, &why))
                return Fail(why);
        }
        for (const QualityWindow& window : quality.Windows()) {
            const std::size_t from = std::max(window.from, m_stretch.from);
            const std::size_t to = std::min(window.to, m_stretch.to);
            if (!window.Good() && from < to &&
                !m_writer.Annotate(seconds(from), seconds(to) - seconds(from), "poor signal", &why))
                return Fail(why);
        }
        return m_writer.Close(&why) || Fail(why);
    }

private:
    std::string m_path;
    Stretch m_stretch;
    double m_rate;
    EdfWriter m_writer;
};

#endif // TOOLS_EDFCOPY_H
