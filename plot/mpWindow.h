// The plot window: a child window that draws its layers over a white
// background, in the view that its limits give.
#ifndef PLOT_MPWINDOW_H
#define PLOT_MPWINDOW_H

#include "mpViewport.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <memory>
#include <vector>

class mpLayer;
class mpMouseCommands;
class wxPaintEvent;
class wxSizeEvent;

class mpWindow : public wxWindow {
public:
    mpWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long flags = 0);
    ~mpWindow() override;

    // Takes ownership of the layer and updates the bounding box.
    bool AddLayer(mpLayer* layer, bool refreshDisplay = true);

    // Shows the given limits over the whole window; they stay the view
    // until the user changes it, whatever size the window takes.
    void Fit(double xMin, double xMax, double yMin, double yMax);
    // Fits the view to the bounding box of what the layers hold now. This
    // is the window's Fit: a plot has no children to fit itself around.
    void Fit() override;

    // Fills minimum X, maximum X, minimum Y and maximum Y of the union of
    // the extents of the layers that have them.
    void GetBoundingBox(double* bbox) const;

    // The user's view commands, also offered by the popup menu and mouse.
    void ZoomIn(const wxPoint& centre);
    // factor > 1 zooms in, < 1 out; the point under the pixel stays put.
    void ZoomAbout(const wxPoint& pixel, double factor);
    void ZoomOut();
    void CentreOn(const wxPoint& pixel);
    void Pan(int pixelDx, int pixelDy);
    void ZoomToRect(const wxPoint& corner0, const wxPoint& corner1);
    void LockAspect(bool locked);
    bool IsAspectLocked() const { return m_view.IsAspectLocked(); }

    // The rubber band that a left drag shows; an empty rectangle hides it.
    void SetZoomBand(const wxRect& band);

    const mpViewport& GetViewport() const { return m_view; }

    // Draws the background, every layer and the zoom band into any DC, for
    // a drawing area of the given size.
    void Render(wxDC& dc, const wxSize& size);

    // Asks for a repaint of the whole window, or of the rectangle given.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Asks for a repaint of what changed since the last request: nothing
    // when nothing did, the strip that written points cover when only they
    // changed, else the whole window. For the poll tick, which asks on
    // every tick whether anything came or not.
    void RefreshChanged(bool eraseBackground = true);
    // The area such a request invalidates now: empty, the strip, or the
    // whole window. It counts as asked for from then on.
    wxRect TakeChangedArea();

    static constexpr double kZoomFactor = 1.5;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    // The theme's colours or fonts, or the display's resolution, changed.
    void OnLookChanged(wxEvent& event);
    void UpdateBoundingBox();
    // The leading layers that draw from the view alone, and their picture.
    std::size_t BackgroundLayerCount() const;
    unsigned long BackgroundRevision(std::size_t layers) const;
    void DrawBackground(const mpViewport& view, double scale, std::size_t layers);

    std::vector<mpLayer*> m_layers;
    mpViewport m_view;
    double m_bbox[4] = {0.0, 1.0, 0.0, 1.0};
    wxRect m_zoomBand;
    std::unique_ptr<mpMouseCommands> m_commands;
    // The white background with the axes over it, drawn for this view, at
    // this scale, from layers at this revision.
    wxBitmap m_background;
    mpViewport m_backgroundView;
    double m_backgroundScale = 0.0;
    std::size_t m_backgroundLayers = 0;
    unsigned long m_backgroundRevision = 0;
    // True when the view, the zoom band or a layer's settings changed since
    // the last repaint request, or there was none; remembers them as they
    // are now. Compared in place: a tick allocates nothing for it.
    bool ChangedSinceRequest();
    mpViewport m_requestedView;
    wxRect m_requestedZoomBand;
    std::vector<unsigned long> m_requestedRevisions;
    bool m_anyRequested = false;
};

#endif // PLOT_MPWINDOW_H
