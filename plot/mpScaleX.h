// The horizontal axis: a line along the bottom edge with labelled ticks.
#ifndef PLOT_MPSCALEX_H
#define PLOT_MPSCALEX_H

#include "mpScale.h"

#include <wx/gdicmn.h>
#include <wx/hashmap.h>

#include <unordered_map>

class mpScaleX : public mpScale {
public:
    mpScaleX(const wxString& name = wxString(), int align = mpALIGN_BORDER_BOTTOM,
             bool ticks = true, unsigned int type = mpX_NORMAL);

    void Plot(wxDC& dc, const mpViewport& view) override;

private:
    // Measuring a label costs as much as drawing it, and a pan or a zoom
    // mostly shows labels that were measured before.
    wxSize LabelExtent(wxDC& dc, const wxString& label);

    std::unordered_map<wxString, wxSize, wxStringHash, wxStringEqual> m_extents;
    double m_extentsScale = 0.0; // the content scale the extents were measured at
};

#endif // PLOT_MPSCALEX_H
