// A tool's numeric option: a finite number in the range the option makes
// sense in, the whole of its text.
#ifndef TOOLS_NUMBEROPTION_H
#define TOOLS_NUMBEROPTION_H

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

inline bool ParseNumberIn(const char* text, double low, double high, double* value)
{
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(number) || number < low ||
        number > high)
        return false;
    *value = number;
    return true;
}

// What a refused value is told: "--speed takes a number from 0.001 to 1000,
// not "nan"".
inline std::string NumberRangeText(const char* option, double low, double high, const char* text)
{
    char range[96];
    std::snprintf(range, sizeof range, "%s takes a number from %g to %g, not \"", option, low, high);
    return range + std::string(text) + "\"";
}

#endif // TOOLS_NUMBEROPTION_H
