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

} // namespace

mpScaleX::mpScaleX(const wxString& name, int align, bool ticks, unsigned int type)
    : mpScale(name, align, ticks)
{
    wxASSERT_MSG(align == mpALIGN_BORDER_BOTTOM, "the X axis runs along the bottom edge");
    wxASSERT_MSG(type == mpX_NORMAL, "the X axis labels plain numbers");
    wxUnusedVar(type);
}

void mpScaleX::Plot(wxDC& dc, const mpViewport& view)
{
    PrepareDC(dc);
    const int right = view.GetWidth() - 1;
    const int axis = view.GetHeight() - 1;
    dc.DrawLine(0, axis, right + 1, axis);

    const mpRect shown = view.VisibleRect();
    const wxSize widest = m_labelExtents.Of(dc, FormatLabel(-std::max(std::fabs(shown.xMin),
                                                                 std::fabs(shown.xMax))));
    const double spacing = std::max(widest.x + 12.0, kMinTickSpacing);
    ForEachTick(shown.xMin, shown.xMax, right, spacing, [&](double value, double pixel) {
        const int x = static_cast<int>(std::lround(pixel));
        if (m_ticks)
            dc.DrawLine(x, axis, x, axis - kTickLength);
        const wxString label = FormatLabel(value);
        const wxSize extent = m_labelExtents.Of(dc, label);
        // Kept inside the window, so the labels at both ends stay readable.
        const int left = std::clamp(x - extent.x / 2, 0, std::max(right - extent.x, 0));
        dc.DrawText(label, left, axis - kTickLength - 1 - extent.y);
    });
    if (!GetName().empty()) {
        const wxSize extent = dc.GetTextExtent(GetName());
        dc.DrawText(GetName(), right - extent.x - 4, axis - kTickLength - 2 * extent.y - 2);
    }
}

