#include "mpClip.h"

#include <cmath>

// Liang-Barsky: the segment is p0 + t (p1 - p0), t in [0, 1]; each edge
// narrows the range of t that stays inside.
bool mpClipSegment(mpSegment& s, double left, double top, double right, double bottom)
{
    if (!std::isfinite(s.x0) || !std::isfinite(s.y0) || !std::isfinite(s.x1) ||
        !std::isfinite(s.y1))
        return false;
    const double dx = s.x1 - s.x0;
    const double dy = s.y1 - s.y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x0 - left, right - s.x0, s.y0 - top, bottom - s.y0};
    double enter = 0.0;
    double leave = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > leave)
                return false;
            if (t > enter)
                enter = t;
        } else {
            if (t < enter)
                return false;
            if (t < leave)
                leave = t;
        }
    }
    s = {s.x0 + enter * dx, s.y0 + enter * dy, s.x0 + leave * dx, s.y0 + leave * dy};
    return true;
}
