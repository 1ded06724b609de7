// The horizontal axis: a line along the bottom edge with labelled ticks.
#ifndef PLOT_MPSCALEX_H
#define PLOT_MPSCALEX_H

#include "mpScale.h"
#include "mpTextExtents.h"

class mpScaleX : public mpScale {
public:
    mpScaleX(const wxString& name = wxString(), int align = mpALIGN_BORDER_BOTTOM,
             bool ticks = true, unsigned int type = mpX_NORMAL);

    void Plot(wxDC& dc, const mpViewport& view) override;
    std::vector<mpAxisLabel> Labels(wxDC& dc, const mpViewport& view) override;

private:
    // Calls visit(value, x) for every tick in the view.
    template <class Visit>
    void ForEachTickIn(wxDC& dc, const mpViewport& view, Visit visit);

    // A pan or a zoom mostly shows labels that were measured before.
    mpTextExtents m_labelExtents;
};

#endif // PLOT_MPSCALEX_H
