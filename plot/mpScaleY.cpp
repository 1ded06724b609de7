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

template <class Visit>
void mpScaleY::ForEachTickIn(wxDC& dc, const mpViewport& view, Visit visit)
{
    const mpRect shown = view.VisibleRect();
    const int bottom = view.GetHeight() - 1;
    // Pixels grow downwards, values upwards: count from the top.
    ForEachTick(shown.yMin, shown.yMax, bottom, 2.0 * dc.GetCharHeight(),
                [&](double value, double pixel) {
                    visit(value, bottom - static_cast<int>(std::lround(pixel)));
                });
}

void mpScaleY::Plot(wxDC& dc, const mpViewport& view)
{
    PrepareDC(dc);
    const int bottom = view.GetHeight() - 1;
    dc.DrawLine(kAxisColumn, 0, kAxisColumn, bottom + 1);
    if (m_ticks) {
        ForEachTickIn(dc, view, [&](double, int y) {
            dc.DrawLine(kAxisColumn, y, kAxisColumn + TickLength(dc), y);
        });
    }
    for (const mpAxisLabel& label : Labels(dc, view))
        dc.DrawText(label.text, label.rect.GetPosition());
    if (!GetName().empty())
        dc.DrawText(GetName(), kAxisColumn + TickLength(dc) + 2, 2);
}

std::vector<mpAxisLabel> mpScaleY::Labels(wxDC& dc, const mpViewport& view)
{
    PrepareDC(dc);
    const int lineHeight = dc.GetCharHeight();
    // Above the strip where the X axis has its labels.
    const int lowest = view.GetHeight() - BottomLabelBand(dc);
    std::vector<mpAxisLabel> labels;
    ForEachTickIn(dc, view, [&](double value, int y) {
        const int top = y - lineHeight / 2;
        if (top < 0 || top + lineHeight > lowest)
            return;
        const wxString text = FormatLabel(value);
        const wxSize extent = dc.GetTextExtent(text);
        labels.push_back(
            {text, wxRect(kAxisColumn + TickLength(dc) + 2, top, extent.x, lineHeight)});
    });
    return labels;
}
