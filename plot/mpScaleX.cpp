#include "mpScaleX.h"

#include "mpViewport.h"

#include <wx/dc.h>

#include <algorithm>
#include <cmath>

namespace {

// Wide enough that the default view of a few units over a window's width
// gets one tick per unit rather than fractions that whole-number labels
// would repeat.
constexpr double kMinTickSpacing = 64.0;
// The least room between two labels.
constexpr int kLabelGap = 4;

} // namespace

mpScaleX::mpScaleX(const wxString& name, int align, bool ticks, unsigned int type)
    : mpScale(name, align, ticks)
{
    wxASSERT_MSG(align == mpALIGN_BORDER_BOTTOM, "the X axis runs along the bottom edge");
    wxASSERT_MSG(type == mpX_NORMAL, "the X axis labels plain numbers");
    wxUnusedVar(type);
}

template <class Visit>
void mpScaleX::ForEachTickIn(wxDC& dc, const mpViewport& view, Visit visit)
{
    const mpRect shown = view.VisibleRect();
    const wxSize widest = m_labelExtents.Of(dc, FormatLabel(-std::max(std::fabs(shown.xMin),
                                                                 std::fabs(shown.xMax))));
    const double spacing = std::max(widest.x + 12.0, kMinTickSpacing);
    ForEachTick(shown.xMin, shown.xMax, view.GetWidth() - 1, spacing,
                [&](double value, double pixel) {
                    visit(value, static_cast<int>(std::lround(pixel)));
                });
}

void mpScaleX::Plot(wxDC& dc, const mpViewport& view)
{
    PrepareDC(dc);
    const int right = view.GetWidth() - 1;
    const int axis = view.GetHeight() - 1;
    dc.DrawLine(0, axis, right + 1, axis);
    if (m_ticks)
        ForEachTickIn(dc, view, [&](double, int x) { dc.DrawLine(x, axis, x, axis - TickLength(dc)); });
    for (const mpAxisLabel& label : Labels(dc, view))
        dc.DrawText(label.text, label.rect.GetPosition());
    if (!GetName().empty()) {
        const wxSize extent = dc.GetTextExtent(GetName());
        dc.DrawText(GetName(), right - extent.x - 4, axis - TickLength(dc) - 2 * extent.y - 2);
    }
}

std::vector<mpAxisLabel> mpScaleX::Labels(wxDC& dc, const mpViewport& view)
{
    PrepareDC(dc);
    const int right = view.GetWidth() - 1;
    std::vector<mpAxisLabel> labels;
    ForEachTickIn(dc, view, [&](double value, int x) {
        const wxString text = FormatLabel(value);
        const wxSize extent = m_labelExtents.Of(dc, text);
        // Kept inside the window, so the labels at both ends stay readable;
        // one that would then touch its neighbour is left out.
        const int left = std::clamp(x - extent.x / 2, 0, std::max(right - extent.x, 0));
        const wxRect rect(left, view.GetHeight() - BottomLabelBand(dc), extent.x, extent.y);
        if (!labels.empty() && labels.back().rect.GetRight() + kLabelGap >= rect.GetLeft())
            return;
        labels.push_back({text, rect});
    });
    return labels;
}
