#include "mpTicks.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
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

double mpLabelResolution(const char* format)
{
    const char* at = std::strchr(format, '%');
    while (at != nullptr && at[1] == '%')
        at = std::strchr(at + 2, '%');
    if (at == nullptr)
        return 0.0;
    at += std::strspn(at + 1, "-+ #0123456789") + 1;
    int precision = 6; // printf's own when the format gives none
    if (*at == '.') {
        char* end = nullptr;
        precision = static_cast<int>(std::strtol(at + 1, &end, 10));
        at = end;
    }
    return *at == 'f' || *at == 'F' ? std::pow(10.0, -precision) : 0.0;
}
