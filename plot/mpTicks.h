// Where an axis puts its ticks: round steps (1, 2 or 5 times a power of
// ten) spaced widely enough that their labels do not overlap.
#ifndef PLOT_MPTICKS_H
#define PLOT_MPTICKS_H

// The smallest round step whose ticks lie at least minSpacing pixels apart
// when span world units cover the given pixels.
double mpTickStep(double span, double pixels, double minSpacing);

// The first multiple of step at or above from.
double mpFirstTick(double from, double step);

// The smallest step between values that a printf format for one double
// still tells apart: 1 for "%3.0f", 0.01 for "%.2f"; 0 for formats that
// show as many digits as a value needs ("%g", "%e").
double mpLabelResolution(const char* format);

#endif // PLOT_MPTICKS_H
