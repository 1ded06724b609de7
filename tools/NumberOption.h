// A tool's numeric option: its name and the range it makes sense in. Its
// value is a finite number in that range, the whole of its text.
#ifndef TOOLS_NUMBEROPTION_H
#define TOOLS_NUMBEROPTION_H

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

struct NumberOption {
    const char* name; // as it is written: "--speed"
    double low, high;

    bool Read(const char* text, double* value) const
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

    // What a refused value is told: "--speed takes a number from 0.001 to
    // 1000, not "nan"".
    std::string Refusal(const char* text) const
    {
        char range[96];
        std::snprintf(range, sizeof range, "%s takes a number from %g to %g, not \"", name, low, high);
        return range + std::string(text) + "\"";
    }
};

#endif // TOOLS_NUMBEROPTION_H
