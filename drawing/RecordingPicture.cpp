#include "RecordingPicture.h"

#include "CairoFile.h"
#include "DrawingStyle.h"
#include "HeartRate.h"
#include "mpTicks.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

PictureLayout LayoutOf(const PictureSettings& settings)
{
    return {80, 44, settings.width - 20, settings.height - 50};
}

int ColumnOf(const PictureSettings& settings, std::size_t sample)
{
    const PictureLayout layout = LayoutOf(settings);
    const double span = static_cast<double>(settings.to - settings.from);
    return layout.left + static_cast<int>(std::lround((static_cast<double>(sample) - settings.from) /
                                                      span * (layout.right - layout.left)));
}

namespace {

std::string Label(double value, double step)
{
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value) < step * 1e-9 ? 0.0 : value);
    return text;
}

enum class Axis { Time, Volts };

// An axis's grid lines across the plot and its labels beside it, at the
// pixels that `pixel` gives its values.
template <typename ToPixel>
void DrawAxis(cairo_t* cr, const PictureLayout& area, Axis axis, double low, double high, double step,
              ToPixel pixel)
{
    for (double v = mpFirstTick(low, step); v <= high + step * 1e-9; v += step) {
        const double line = std::round(pixel(v)) + 0.5;
        SetColour(cr, kAxisGridColour);
        if (axis == Axis::Time) {
            cairo_move_to(cr, line, area.top);
            cairo_line_to(cr, line, area.bottom);
        } else {
            cairo_move_to(cr, area.left, line);
            cairo_line_to(cr, area.right, line);
        }
        cairo_stroke(cr);
        const std::string text = Label(v, step);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        SetColour(cr, kInk);
        if (axis == Axis::Time)
            cairo_move_to(cr, pixel(v) - extents.width / 2, area.bottom + 18);
        else
            cairo_move_to(cr, area.left - 8 - extents.width, pixel(v) + extents.height / 2);
        cairo_show_text(cr, text.c_str());
    }
}

// ECG paper's time lines, pink as on paper, under the axis's own grid.
template <typename ToPixel>
void DrawPaperGrid(cairo_t* cr, const PictureLayout& area, double tMin, double tMax, ToPixel pixel)
{
    constexpr double kMinor = 0.04;
    for (long long k = static_cast<long long>(std::ceil(tMin / kMinor - 1e-9)); k * kMinor <= tMax + 1e-9; ++k) {
        const bool major = k % 5 == 0;
        if (major)
            SetColour(cr, kPictureMajorGrid);
        else
            SetColour(cr, kPictureMinorGrid);
        const double line = std::round(pixel(k * kMinor)) + 0.5;
        cairo_move_to(cr, line, area.top);
        cairo_line_to(cr, line, area.bottom);
        cairo_stroke(cr);
    }
}

} // namespace

std::string CaptionOf(const PictureSettings& settings, const SignalQuality& quality)
{
    char text[512];
    std::snprintf(text, sizeof text, "%s, %.1f to %.1f s", settings.name.c_str(), settings.from / settings.rate,
                  settings.to / settings.rate);
    std::string caption = text;
    std::size_t windows = 0, good = 0, withoutQrs = 0;
    for (const QualityWindow& window : quality.Windows()) {
        if (window.to > settings.from && window.from < settings.to) {
            ++windows;
            good += window.Good() ? 1 : 0;
            withoutQrs += window.Judged() == Verdict::NoQrs ? 1 : 0;
        }
    }
    if (windows == 0)
        return caption;
    BeatRuns runs;
    for (const std::vector<double>& run : quality.GoodRuns()) {
        runs.emplace_back();
        for (double beat : run)
            if (beat >= static_cast<double>(settings.from) && beat < static_cast<double>(settings.to))
                runs.back().push_back(beat);
    }
    const double bpm = HeartRateOf(runs, settings.rate).mean;
    if (withoutQrs == windows)
        std::snprintf(text, sizeof text, ": heart rate not measurable, no QRS found");
    else if (good == 0)
        std::snprintf(text, sizeof text, ": heart rate not measurable, signal quality poor in all %zu windows",
                      windows);
    else if (bpm > 0)
        std::snprintf(text, sizeof text, ": heart rate %.1f bpm, signal quality good in %zu of %zu windows", bpm,
                      good, windows);
    else
        std::snprintf(text, sizeof text, ": signal quality good in %zu of %zu windows", good, windows);
    return caption + text;
}

PictureTrace::PictureTrace(const PictureSettings& settings)
    : m_from(settings.from), m_to(settings.to), m_low(kAdcFullScale), m_high(0)
{
    const PictureLayout area = LayoutOf(settings);
    const int columns = area.right - area.left;
    const double perColumn = (settings.to - settings.from) / std::max<double>(columns, 1.0);
    for (int c = 0; c <= columns; ++c) {
        Column column;
        column.first = settings.from + static_cast<std::size_t>(c * perColumn);
        column.last = std::min(settings.to,
                               settings.from + static_cast<std::size_t>((c + 1) * perColumn) + 1);
        m_columns.push_back(column);
    }
}

void PictureTrace::Add(std::size_t first, const int* samples, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = first + k;
        if (i < m_from || i >= m_to)
            continue;
        const int sample = samples[k];
        m_low = std::min(m_low, sample);
        m_high = std::max(m_high, sample);
        // The columns' stretches follow each other and overlap at their ends.
        while (m_next < m_columns.size() && m_columns[m_next].last <= i)
            ++m_next;
        for (std::size_t c = m_next; c < m_columns.size() && m_columns[c].first <= i; ++c) {
            Column& column = m_columns[c];
            if (i >= column.last)
                continue;
            column.low = column.seen ? std::min(column.low, sample) : sample;
            column.high = column.seen ? std::max(column.high, sample) : sample;
            column.seen = true;
        }
    }
}

namespace {

// Where the plot's values lie: times in seconds across, volts up.
struct PlotScale {
    PlotScale(const PictureTrace& trace, const PictureSettings& settings)
        : area(LayoutOf(settings)), volts(VoltsPerCount(settings.vref)), rate(settings.rate),
          tMin(settings.from / settings.rate), tMax(settings.to / settings.rate)
    {
        const int low = trace.Low(), high = trace.High();
        const double pad = std::max(1.0, 0.05 * (high - low));
        vMin = (low - pad) * volts;
        vMax = (high + pad) * volts;
    }
    double X(double t) const { return area.left + (t - tMin) / (tMax - tMin) * (area.right - area.left); }
    double Y(double v) const { return area.bottom - (v - vMin) / (vMax - vMin) * (area.bottom - area.top); }

    PictureLayout area;
    double volts, rate, tMin, tMax, vMin = 0, vMax = 0;
};

// Poor windows under everything else, in a pale orange.
void ShadePoorWindows(cairo_t* cr, const SignalQuality& quality, const PictureSettings& settings,
                      const PictureLayout& area)
{
    SetColour(cr, kPoorSignalShade);
    for (const QualityWindow& window : quality.Windows()) {
        if (window.Good() || window.to <= settings.from || window.from >= settings.to)
            continue;
        const int left = ColumnOf(settings, std::max(window.from, settings.from));
        const int right = ColumnOf(settings, std::min(window.to, settings.to));
        cairo_rectangle(cr, left, area.top, right - left, area.bottom - area.top);
        cairo_fill(cr);
    }
}

// The grids, the labels of both axes on round steps, the caption, the axes'
// names and the frame.
void DrawFrame(cairo_t* cr, const PlotScale& scale, const std::string& caption, int height)
{
    const PictureLayout& area = scale.area;
    auto x = [&](double t) { return scale.X(t); };
    auto y = [&](double v) { return scale.Y(v); };
    if (scale.tMax - scale.tMin <= kPaperGridMostSeconds + 1e-9)
        DrawPaperGrid(cr, area, scale.tMin, scale.tMax, x);
    DrawAxis(cr, area, Axis::Time, scale.tMin, scale.tMax,
             mpTickStep(scale.tMax - scale.tMin, area.right - area.left, 90), x);
    DrawAxis(cr, area, Axis::Volts, scale.vMin, scale.vMax,
             mpTickStep(scale.vMax - scale.vMin, area.bottom - area.top, 40), y);
    SetColour(cr, kInk);
    cairo_move_to(cr, area.left, area.CaptionRow());
    cairo_show_text(cr, caption.c_str());
    cairo_move_to(cr, (area.left + area.right) / 2.0 - 30, height - 12);
    cairo_show_text(cr, "time (s)");
    cairo_save(cr);
    cairo_move_to(cr, 18, (area.top + area.bottom) / 2.0 + 30);
    cairo_rotate(cr, -M_PI / 2);
    cairo_show_text(cr, "volts (V)");
    cairo_restore(cr);
    cairo_rectangle(cr, area.left + 0.5, area.top + 0.5, area.right - area.left, area.bottom - area.top);
    cairo_stroke(cr);
}

// The trace: each pixel column from its lowest to its highest sample,
// joined to the next, so that hours of samples draw as fast as seconds.
void DrawTrace(cairo_t* cr, const PictureTrace& trace, const PlotScale& scale)
{
    SetColour(cr, kTraceColour);
    bool started = false;
    for (const PictureTrace::Column& column : trace.Columns()) {
        if (!column.seen)
            continue;
        const double t = column.first / scale.rate;
        if (!started)
            cairo_move_to(cr, scale.X(t), scale.Y(column.low * scale.volts));
        started = true;
        cairo_line_to(cr, scale.X(t), scale.Y(column.low * scale.volts));
        cairo_line_to(cr, scale.X(t), scale.Y(column.high * scale.volts));
    }
    cairo_stroke(cr);
}

// The beats, as red marks along the top of the plot.
void MarkBeats(cairo_t* cr, const SignalQuality& quality, const PictureSettings& settings,
               const PictureLayout& area)
{
    SetColour(cr, kBeatColour);
    for (std::size_t beat : quality.Beats()) {
        if (beat < settings.from || beat >= settings.to)
            continue;
        const int column = ColumnOf(settings, beat);
        cairo_rectangle(cr, column - 1, area.MarkRow() - 4, 3, 10);
        cairo_fill(cr);
    }
}

// The picture as a PNG file, opened here so that a failure comes with the
// system's reason.
bool WritePng(cairo_surface_t* surface, cairo_status_t drawn, const std::string& path, std::string* error)
{
    CairoFile file;
    if (!file.Open(path, error))
        return false;
    const cairo_status_t written = cairo_surface_write_to_png_stream(surface, CairoFile::Write, &file);
    return file.Close(drawn, written, error);
}

} // namespace

bool DrawRecording(const PictureTrace& trace, const SignalQuality& quality,
                   const PictureSettings& settings, const std::string& path, std::string* error)
{
    const PlotScale scale(trace, settings);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, settings.width, settings.height);
    cairo_t* cr = cairo_create(surface);
    SetColour(cr, kPaperWhite);
    cairo_paint(cr);
    SetFont(cr);
    cairo_set_font_size(cr, kPictureTextPixels);
    cairo_set_line_width(cr, kPictureLinePixels);
    ShadePoorWindows(cr, quality, settings, scale.area);
    DrawFrame(cr, scale, CaptionOf(settings, quality), settings.height);
    DrawTrace(cr, trace, scale);
    MarkBeats(cr, quality, settings, scale.area);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    const bool written = WritePng(surface, drawn, path, error);
    cairo_surface_destroy(surface);
    return written;
}
