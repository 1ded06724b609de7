#include "ReviewBeatMarks.h"

#include "ReviewRecording.h"
#include "mpViewport.h"

#include <wx/dc.h>

#include <algorithm>
#include <cmath>

namespace {

const wxColour kMark(220, 0, 0);
constexpr int kRadius = 3; // pixels
// Beats closer than this on the screen are too many to mark.
constexpr double kLeastPixelsApart = 4 * kRadius;

} // namespace

ReviewBeatMarks::ReviewBeatMarks() : mpLayer("beats") {}

void ReviewBeatMarks::SetBeats(const ReviewRecording* recording, std::vector<std::size_t> beats)
{
    m_recording = recording;
    m_beats = std::move(beats);
    Changed();
}

void ReviewBeatMarks::Plot(wxDC& dc, const mpViewport& view)
{
    if (m_recording == nullptr)
        return;
    const double rate = m_recording->Rate();
    const auto first = std::lower_bound(m_beats.begin(), m_beats.end(), std::max(0.0, view.WorldX(0) * rate));
    const auto end = std::upper_bound(first, m_beats.end(), view.WorldX(view.GetWidth()) * rate);
    if (static_cast<double>(end - first) * kLeastPixelsApart > view.GetWidth())
        return;
    dc.SetPen(wxPen(kMark));
    dc.SetBrush(wxBrush(kMark));
    for (auto beat = first; beat != end; ++beat)
        dc.DrawCircle(static_cast<int>(std::lround(view.PixelX(*beat / rate))),
                      static_cast<int>(std::lround(view.PixelY(m_recording->Sample(*beat)))), kRadius);
}
