// Where an axis puts its ticks: round steps (1, 2 or 5 times a power of
// ten) spaced widely enough that their labels do not overlap.
#ifndef PLOT_MPTICKS_H
#define PLOT_MPTICKS_H

// The smallest round step whose ticks lie at least minSpacing pixels apart
// when span world units cover the given pixels.
double mpTickStep(double span, double pixels, double minSpacing);

// The first multiple of step at or above from.
double mpFirstTick(double from, double step);

#endif // PLOT_MPTICKS_H
