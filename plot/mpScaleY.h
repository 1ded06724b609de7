// The vertical axis: a line along the left edge with labelled ticks.
#ifndef PLOT_MPSCALEY_H
#define PLOT_MPSCALEY_H

#include "mpScale.h"

class mpScaleY : public mpScale {
public:
    mpScaleY(const wxString& name = wxString(), int align = mpALIGN_BORDER_LEFT,
             bool ticks = true);

    void Plot(wxDC& dc, const mpViewport& view) override;
    std::vector<mpAxisLabel> Labels(wxDC& dc, const mpViewport& view) override;

private:
    // Calls visit(value, y) for every tick in the view.
    template <class Visit>
    void ForEachTickIn(wxDC& dc, const mpViewport& view, Visit visit);
};

#endif // PLOT_MPSCALEY_H
