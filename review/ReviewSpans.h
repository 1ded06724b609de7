// A layer that shades stretches of the recording over the plot's whole
// height, under the axes and the trace: the windows of poor signal, the
// pauses, the clipped samples. What it draws follows from the view alone
// once its stretches are set, so the plot keeps it in its background
// picture with the axes.
#ifndef REVIEW_REVIEWSPANS_H
#define REVIEW_REVIEWSPANS_H

#include "ReviewFindings.h"
#include "mpLayer.h"

#include <wx/colour.h>

#include <vector>

class ReviewSpans : public mpLayer {
public:
    ReviewSpans(const wxString& name, const wxColour& colour);

    // Stretches of samples at `rate` a second, in order; none: nothing.
    void SetSpans(std::vector<SampleSpan> spans, double rate);

    void Plot(wxDC& dc, const mpViewport& view) override;
    bool DrawsFromViewOnly() const override { return true; }

private:
    wxColour m_colour;
    std::vector<SampleSpan> m_spans;
    double m_rate = 1.0;
};

#endif // REVIEW_REVIEWSPANS_H
