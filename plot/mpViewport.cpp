#include "mpViewport.h"

#include <algorithm>

namespace {

// A span below this is widened, so the scale stays finite when the limits
// collapse to one value.
constexpr double kMinSpan = 1e-12;

double Span(double from, double to)
{
    return std::max(to - from, kMinSpan);
}

double LastPixel(int pixels)
{
    return std::max(pixels - 1, 1);
}

} // namespace

void mpViewport::SetPixelSize(int width, int height)
{
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
}

void mpViewport::SetLimits(const mpRect& limits)
{
    m_limits = limits;
}

// With the aspect locked a unit is as long on both axes: the smaller of
// the two scales.
double mpViewport::PixelsPerUnitX() const
{
    const double x = LastPixel(m_width) / Span(m_limits.xMin, m_limits.xMax);
    return m_aspectLocked ? std::min(x, LastPixel(m_height) / Span(m_limits.yMin, m_limits.yMax)) : x;
}

double mpViewport::PixelsPerUnitY() const
{
    const double y = LastPixel(m_height) / Span(m_limits.yMin, m_limits.yMax);
    return m_aspectLocked ? std::min(y, PixelsPerUnitX()) : y;
}

// The limits' centre sits at the drawing area's centre; unlocked, that puts
// the limits exactly on the edges.
double mpViewport::PixelX(double x) const
{
    return (x - CentreX()) * PixelsPerUnitX() + LastPixel(m_width) / 2;
}

double mpViewport::PixelY(double y) const
{
    return (CentreY() - y) * PixelsPerUnitY() + LastPixel(m_height) / 2;
}

double mpViewport::WorldX(double pixelX) const
{
    return CentreX() + (pixelX - LastPixel(m_width) / 2) / PixelsPerUnitX();
}

double mpViewport::WorldY(double pixelY) const
{
    return CentreY() - (pixelY - LastPixel(m_height) / 2) / PixelsPerUnitY();
}

mpRect mpViewport::VisibleRect() const
{
    return {WorldX(0), WorldX(LastPixel(m_width)), WorldY(LastPixel(m_height)), WorldY(0)};
}

void mpViewport::ZoomAbout(double pixelX, double pixelY, double factor)
{
    const mpRect shown = VisibleRect();
    const double x = WorldX(pixelX);
    const double y = WorldY(pixelY);
    m_limits = {x - (x - shown.xMin) / factor, x + (shown.xMax - x) / factor,
                y - (y - shown.yMin) / factor, y + (shown.yMax - y) / factor};
}

void mpViewport::ZoomAboutCentre(double factor)
{
    ZoomAbout(LastPixel(m_width) / 2, LastPixel(m_height) / 2, factor);
}

void mpViewport::CentreOn(double pixelX, double pixelY)
{
    Pan(LastPixel(m_width) / 2 - pixelX, LastPixel(m_height) / 2 - pixelY);
}

void mpViewport::Pan(double pixelDx, double pixelDy)
{
    const mpRect shown = VisibleRect();
    const double dx = pixelDx / PixelsPerUnitX();
    const double dy = pixelDy / PixelsPerUnitY();
    m_limits = {shown.xMin - dx, shown.xMax - dx, shown.yMin + dy, shown.yMax + dy};
}

void mpViewport::ZoomToPixels(double x0, double y0, double x1, double y1)
{
    const double left = WorldX(std::min(x0, x1));
    const double right = WorldX(std::max(x0, x1));
    const double bottom = WorldY(std::max(y0, y1));
    const double top = WorldY(std::min(y0, y1));
    m_limits = {left, right, bottom, top};
}

bool mpViewport::operator==(const mpViewport& other) const
{
    return m_width == other.m_width && m_height == other.m_height &&
           m_limits.xMin == other.m_limits.xMin && m_limits.xMax == other.m_limits.xMax &&
           m_limits.yMin == other.m_limits.yMin && m_limits.yMax == other.m_limits.yMax &&
           m_aspectLocked == other.m_aspectLocked;
}
