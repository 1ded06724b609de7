#include "ReviewPlot.h"

#include "ReviewEvents.h"

ReviewPlot::ReviewPlot(wxWindow* parent, wxWindowID id)
    : mpWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER)
{
}

void ReviewPlot::Fit()
{
    Fit(m_whole.xMin, m_whole.xMax, m_whole.yMin, m_whole.yMax);
}

void ReviewPlot::Refresh(bool eraseBackground, const wxRect* rect)
{
    if (GetViewport() != m_told) {
        m_told = GetViewport();
        wxCommandEvent changed(REVIEW_EVT_VIEW_CHANGED, GetId());
        changed.SetEventObject(this);
        ProcessWindowEvent(changed);
    }
    mpWindow::Refresh(eraseBackground, rect);
}
