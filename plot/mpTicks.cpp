#include "mpTicks.h"

#include <cmath>
#include <initializer_list>

double mpTickStep(double span, double pixels, double minSpacing)
{
    if (!(span > 0) || !(pixels > 0) || !std::isfinite(span))
        return 1.0;
    // The world distance that minSpacing pixels cover, rounded up to 1, 2
    // or 5 times a power of ten.
    const double least = span * minSpacing / pixels;
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (double mantissa : {1.0, 2.0, 5.0}) {
        if (mantissa * power >= least)
            return mantissa * power;
    }
    return 10.0 * power;
}

double mpFirstTick(double from, double step)
{
    return std::ceil(from / step) * step;
}
