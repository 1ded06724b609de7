// Clipping a line segment to a rectangle, so that a zoomed-in trace never
// hands the toolkit coordinates far outside the window.
#ifndef PLOT_MPCLIP_H
#define PLOT_MPCLIP_H

struct mpSegment {
    double x0, y0, x1, y1;
};

// Cuts the segment to the part inside [left, right] x [top, bottom];
// false when no part of it is inside.
bool mpClipSegment(mpSegment& segment, double left, double top, double right, double bottom);

#endif // PLOT_MPCLIP_H
