#include "mpWindow.h"

#include "mpLayer.h"
#include "mpMouseCommands.h"

#include <wx/dcclient.h>
#include <wx/pen.h>

#include <algorithm>

mpWindow::mpWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long flags)
    : wxWindow(parent, id, pos, size, flags, "mathplot")
{
    SetMinSize(wxSize(128, 128));
    SetBackgroundColour(*wxWHITE);
    // The paint handler fills the whole window itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxSize client = GetClientSize();
    m_view.SetPixelSize(client.x, client.y);
    Bind(wxEVT_PAINT, &mpWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &mpWindow::OnSize, this);
    m_commands = std::make_unique<mpMouseCommands>(*this);
}

mpWindow::~mpWindow()
{
    for (mpLayer* layer : m_layers)
        delete layer;
}

bool mpWindow::AddLayer(mpLayer* layer, bool refreshDisplay)
{
    if (layer == nullptr)
        return false;
    m_layers.push_back(layer);
    UpdateBoundingBox();
    if (refreshDisplay)
        Refresh();
    return true;
}

void mpWindow::UpdateBoundingBox()
{
    bool first = true;
    for (const mpLayer* layer : m_layers) {
        if (!layer->HasBBox())
            continue;
        if (first) {
            m_bbox[0] = layer->GetMinX();
            m_bbox[1] = layer->GetMaxX();
            m_bbox[2] = layer->GetMinY();
            m_bbox[3] = layer->GetMaxY();
            first = false;
            continue;
        }
        m_bbox[0] = std::min(m_bbox[0], layer->GetMinX());
        m_bbox[1] = std::max(m_bbox[1], layer->GetMaxX());
        m_bbox[2] = std::min(m_bbox[2], layer->GetMinY());
        m_bbox[3] = std::max(m_bbox[3], layer->GetMaxY());
    }
}

void mpWindow::GetBoundingBox(double* bbox) const
{
    std::copy(std::begin(m_bbox), std::end(m_bbox), bbox);
}

void mpWindow::Fit(double xMin, double xMax, double yMin, double yMax)
{
    m_view.SetLimits({xMin, xMax, yMin, yMax});
    Refresh();
}

void mpWindow::Fit()
{
    Fit(m_bbox[0], m_bbox[1], m_bbox[2], m_bbox[3]);
}

void mpWindow::ZoomIn(const wxPoint& centre)
{
    ZoomAbout(centre, kZoomFactor);
}

void mpWindow::ZoomAbout(const wxPoint& pixel, double factor)
{
    m_view.ZoomAbout(pixel.x, pixel.y, factor);
    Refresh();
}

void mpWindow::ZoomOut()
{
    m_view.ZoomAboutCentre(1.0 / kZoomFactor);
    Refresh();
}

void mpWindow::CentreOn(const wxPoint& pixel)
{
    m_view.CentreOn(pixel.x, pixel.y);
    Refresh();
}

void mpWindow::Pan(int pixelDx, int pixelDy)
{
    m_view.Pan(pixelDx, pixelDy);
    Refresh();
}

void mpWindow::ZoomToRect(const wxPoint& corner0, const wxPoint& corner1)
{
    m_view.ZoomToPixels(corner0.x, corner0.y, corner1.x, corner1.y);
    Refresh();
}

void mpWindow::LockAspect(bool locked)
{
    m_view.SetAspectLocked(locked);
    Refresh();
}

void mpWindow::SetZoomBand(const wxRect& band)
{
    m_zoomBand = band;
    Refresh();
}

void mpWindow::Render(wxDC& dc, const wxSize& size)
{
    mpViewport view = m_view;
    view.SetPixelSize(size.x, size.y);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    for (mpLayer* layer : m_layers)
        layer->Plot(dc, view);
    if (!m_zoomBand.IsEmpty()) {
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(m_zoomBand);
    }
}

void mpWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc, GetClientSize());
}

void mpWindow::OnSize(wxSizeEvent& event)
{
    // The limits stay; only the pixels they are spread over change.
    const wxSize client = GetClientSize();
    m_view.SetPixelSize(client.x, client.y);
    Refresh();
    event.Skip();
}
