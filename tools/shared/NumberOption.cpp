#include "NumberOption.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

bool NumberOption::Read(const char* text, double* value) const
{
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(number) || number < low || number > high)
        return false;
    *value = number;
    return true;
}

std::string NumberOption::Refusal(const char* text) const
{
    char range[96];
    std::snprintf(range, sizeof range, "%s takes a number from %g to %g, not \"", name, low, high);
    return range + std::string(text) + "\"";
}
