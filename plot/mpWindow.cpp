#include "mpWindow.h"

#include "mpLayer.h"
#include "mpMouseCommands.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/pen.h>

#include <algorithm>

mpWindow::mpWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long flags)
    : wxWindow(parent, id, pos, size, flags, "mathplot")
{
    SetMinSize(FromDIP(wxSize(128, 128)));
    SetBackgroundColour(*wxWHITE);
    // Every layer sets its own font and colours. Given here, the paint DC
    // does not look the toolkit's theme up on every repaint for defaults
    // that nothing uses (on GTK that is most of a repaint's cost).
    SetOwnForegroundColour(*wxBLACK);
    SetOwnFont(*wxSMALL_FONT);
    // The paint handler fills the whole window itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxSize client = GetClientSize();
    m_view.SetPixelSize(client.x, client.y);
    Bind(wxEVT_PAINT, &mpWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &mpWindow::OnSize, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &mpWindow::OnLookChanged, this);
    Bind(wxEVT_DPI_CHANGED, &mpWindow::OnLookChanged, this);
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
    for (mpLayer* layer : m_layers)
        layer->UpdateExtents();
    UpdateBoundingBox();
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
    // The axes change only with the view, the trace with every tick (50
    // times a second before a port is open), and the axes' labels are most
    // of the cost of a repaint: their picture is kept and drawn again.
    const std::size_t background = BackgroundLayerCount();
    const double scale = dc.GetContentScaleFactor();
    if (!m_background.IsOk() || view != m_backgroundView || scale != m_backgroundScale ||
        background != m_backgroundLayers ||
        BackgroundRevision(background) != m_backgroundRevision)
        DrawBackground(view, scale, background);
    dc.DrawBitmap(m_background, 0, 0);
    for (std::size_t i = background; i < m_layers.size(); ++i)
        m_layers[i]->Plot(dc, view);
    if (!m_zoomBand.IsEmpty()) {
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(m_zoomBand);
    }
}

bool mpWindow::ChangedSinceRequest()
{
    bool changed = !m_anyRequested || m_view != m_requestedView ||
                   m_zoomBand != m_requestedZoomBand ||
                   m_requestedRevisions.size() != m_layers.size();
    m_requestedRevisions.resize(m_layers.size());
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        changed = changed || m_requestedRevisions[i] != m_layers[i]->GetRevision();
        m_requestedRevisions[i] = m_layers[i]->GetRevision();
    }
    m_requestedView = m_view;
    m_requestedZoomBand = m_zoomBand;
    m_anyRequested = true;
    return changed;
}

// One rectangle: a repaint of a region of several comes out with other
// shades of smoothing than the same pixels painted whole.
wxRect mpWindow::TakeChangedArea()
{
    const bool whole = ChangedSinceRequest();
    wxRect area;
    for (mpLayer* layer : m_layers)
        layer->TakeChangedArea(m_view, whole ? nullptr : &area);
    return whole ? wxRect(0, 0, m_view.GetWidth(), m_view.GetHeight()) : area;
}

void mpWindow::Refresh(bool eraseBackground, const wxRect* rect)
{
    // Whatever changed is painted with the whole window.
    if (rect == nullptr)
        TakeChangedArea();
    wxWindow::Refresh(eraseBackground, rect);
}

void mpWindow::RefreshChanged(bool eraseBackground)
{
    // A tick asks for a repaint 50 times a second even when nothing came:
    // then the X server gets nothing at all.
    const wxRect area = TakeChangedArea();
    if (!area.IsEmpty())
        wxWindow::Refresh(eraseBackground, &area);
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

void mpWindow::OnLookChanged(wxEvent& event)
{
    Refresh();
    event.Skip();
}

std::size_t mpWindow::BackgroundLayerCount() const
{
    std::size_t count = 0;
    while (count < m_layers.size() && m_layers[count]->DrawsFromViewOnly())
        ++count;
    return count;
}

unsigned long mpWindow::BackgroundRevision(std::size_t layers) const
{
    unsigned long revision = 0;
    for (std::size_t i = 0; i < layers; ++i)
        revision += m_layers[i]->GetRevision();
    return revision;
}

void mpWindow::DrawBackground(const mpViewport& view, double scale, std::size_t layers)
{
    // At the target's scale, so that the picture stays sharp on a HiDPI
    // screen.
    const wxSize size(view.GetWidth(), view.GetHeight());
    if (!m_background.IsOk() || m_background.GetLogicalSize() != size ||
        m_background.GetScaleFactor() != scale)
        m_background.CreateWithDIPSize(size, scale);
    wxMemoryDC dc(m_background);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    for (std::size_t i = 0; i < layers; ++i)
        m_layers[i]->Plot(dc, view);
    m_backgroundView = view;
    m_backgroundScale = scale;
    m_backgroundLayers = layers;
    m_backgroundRevision = BackgroundRevision(layers);
}
