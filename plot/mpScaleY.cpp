#include "mpScaleY.h"

#include "mpViewport.h"

#include <wx/dc.h>

#include <cmath>

namespace {

// The axis line runs in the window's second pixel column.
constexpr int kAxisColumn = 1;

} // namespace

mpScaleY::mpScaleY(const wxString& name, int align, bool ticks) : mpScale(name, align, ticks)
{
    wxASSERT_MSG(align == mpALIGN_BORDER_LEFT, "the Y axis runs along the left edge");
}

void mpScaleY::Plot(wxDC& dc, const mpViewport& view)
{
    PrepareDC(dc);
    const int bottom = view.GetHeight() - 1;
    dc.DrawLine(kAxisColumn, 0, kAxisColumn, bottom + 1);

    const mpRect shown = view.VisibleRect();
    const int lineHeight = dc.GetCharHeight();
    // Pixels grow downwards, values upwards: count from the top.
    ForEachTick(shown.yMin, shown.yMax, bottom, 2.0 * lineHeight, [&](double value, double pixel) {
        const int y = bottom - static_cast<int>(std::lround(pixel));
        if (m_ticks)
            dc.DrawLine(kAxisColumn, y, kAxisColumn + kTickLength, y);
        // A label that does not fit (the one at the bottom, where the X
        // axis has its own) is left out.
        const int top = y - lineHeight / 2;
        if (top >= 0 && top + lineHeight <= bottom)
            dc.DrawText(FormatLabel(value), kAxisColumn + kTickLength + 2, top);
    });
    if (!GetName().empty())
        dc.DrawText(GetName(), kAxisColumn + kTickLength + 2, 2);
}
