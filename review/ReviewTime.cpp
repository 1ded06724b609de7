#include "ReviewTime.h"

#include <cmath>
#include <cstdio>
#include <iterator>

std::string ReviewTimeText(double seconds, double duration, int decimals)
{
    char text[64];
    if (duration < kClockTimedRecording) {
        std::snprintf(text, sizeof text, "%.*f s", decimals, seconds);
        return text;
    }
    // Rounded once, so that 59.96 s reads 0:01:00.0 and not 0:00:60.0.
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::round(std::fabs(seconds) * scale);
    const auto whole = static_cast<long long>(scaled / scale);
    const double fraction = scaled / scale - static_cast<double>(whole);
    const int width = decimals > 0 ? decimals + 3 : 2;
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%0*.*f", seconds < 0 ? "-" : "", whole / 3600,
                  whole / 60 % 60, width, decimals, static_cast<double>(whole % 60) + fraction);
    return text;
}

double ReviewTimeStep(double span, double pixels, double spacing)
{
    static const double kSteps[] = {1,    2,    5,    10,    15,    30,    60,    120,   300,
                                    600,  900,  1800, 3600,  7200,  10800, 21600, 43200, 86400};
    for (const double step : kSteps)
        if (step / span * pixels >= spacing)
            return step;
    return kSteps[std::size(kSteps) - 1] * std::ceil(span / pixels * spacing / 86400.0);
}
