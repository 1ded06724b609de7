// What the two axis layers share: the grey pen, the small font, the label
// format and the choice of ticks along one direction.
#ifndef PLOT_MPSCALE_H
#define PLOT_MPSCALE_H

#include "mpFlags.h"
#include "mpLayer.h"
#include "mpTicks.h"

#include <wx/string.h>

#include <cmath>

class mpScale : public mpLayer {
public:
    mpScale(const wxString& name, int align, bool ticks);

    // A printf format for one double, such as "%3.0f".
    void SetLabelFormat(const wxString& format)
    {
        m_labelFormat = format;
        Changed();
    }
    const wxString& GetLabelFormat() const { return m_labelFormat; }

    wxString FormatLabel(double value) const;

    bool DrawsFromViewOnly() const override { return true; }

protected:
    // Ticks 4 pixels long, pointing into the plot.
    static constexpr int kTickLength = 4;

    void PrepareDC(wxDC& dc) const;

    // Calls draw(value, pixel) for every tick between the pixels 0 and
    // last, for a world range from..to spread over those pixels.
    template <class Draw>
    void ForEachTick(double from, double to, double last, double minSpacing, Draw draw) const;

    int m_align;
    bool m_ticks;

private:
    wxString m_labelFormat = "%g";
};

template <class Draw>
void mpScale::ForEachTick(double from, double to, double last, double minSpacing, Draw draw) const
{
    const double step = mpTickStep(to - from, last, minSpacing);
    const double first = mpFirstTick(from, step);
    // Counted, not accumulated: a step too small to move a value that large
    // must still end the loop.
    const int count = static_cast<int>(last / minSpacing) + 2;
    for (int i = 0; i < count; ++i) {
        double value = first + i * step;
        if (value > to)
            break;
        if (std::fabs(value) < step * 1e-9)
            value = 0.0; // no "-0" from rounding
        draw(value, (value - from) / (to - from) * last);
    }
}

#endif // PLOT_MPSCALE_H
