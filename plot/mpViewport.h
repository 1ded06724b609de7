// The plot's view: which world rectangle the window shows and how world
// coordinates map to pixels. No window here, so tests call it directly.
#ifndef PLOT_MPVIEWPORT_H
#define PLOT_MPVIEWPORT_H

struct mpRect {
    double xMin, xMax, yMin, yMax;
};

class mpViewport {
public:
    // Pixels of the drawing area; the limits are spread over columns
    // 0..width-1 and rows 0..height-1, so both edges are drawn pixels.
    void SetPixelSize(int width, int height);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // The requested view. It stays when the pixel size changes, so a
    // resize shows the same world rectangle again.
    void SetLimits(const mpRect& limits);
    const mpRect& GetLimits() const { return m_limits; }

    // Locked, both axes use the smaller of the two scales, and the view
    // keeps its centre.
    void SetAspectLocked(bool locked) { m_aspectLocked = locked; }
    bool IsAspectLocked() const { return m_aspectLocked; }

    double PixelsPerUnitX() const;
    double PixelsPerUnitY() const;
    double PixelX(double x) const;
    double PixelY(double y) const;
    double WorldX(double pixelX) const;
    double WorldY(double pixelY) const;

    // The world rectangle that the drawing area shows now (wider than the
    // limits along one axis when the aspect is locked).
    mpRect VisibleRect() const;

    // The same pixel size, limits and aspect lock: the same picture.
    bool operator==(const mpViewport& other) const;
    bool operator!=(const mpViewport& other) const { return !(*this == other); }

    // View changes of the user's commands; each one becomes the new limits.
    // factor > 1 zooms in: the world point under (pixelX, pixelY) stays
    // under it.
    void ZoomAbout(double pixelX, double pixelY, double factor);
    void ZoomAboutCentre(double factor);
    void CentreOn(double pixelX, double pixelY);
    // Moves the picture by the given pixels (as a drag does).
    void Pan(double pixelDx, double pixelDy);
    // Shows the world area under a rectangle given by two pixel corners.
    void ZoomToPixels(double x0, double y0, double x1, double y1);

private:
    double CentreX() const { return (m_limits.xMin + m_limits.xMax) / 2; }
    double CentreY() const { return (m_limits.yMin + m_limits.yMax) / 2; }

    int m_width = 1;
    int m_height = 1;
    mpRect m_limits = {0.0, 1.0, 0.0, 1.0};
    bool m_aspectLocked = false;
};

#endif // PLOT_MPVIEWPORT_H
