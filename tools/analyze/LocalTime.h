// A time of this machine's clock as a user types one, YYYY-MM-DDTHH:MM:SS:
// each field within its range, on a day the calendar has and at a time
// the clock shows, with the daylight-saving change that repeats an hour
// told instead of silently taken either way.
#ifndef TOOLS_LOCALTIME_H
#define TOOLS_LOCALTIME_H

#include <string>

struct LocalTimeReading {
    bool ok = false;
    double seconds = 0; // since 1970 UTC
    std::string error;  // why the text is no such time, when it is not
    std::string note;   // what was made of a time the clock shows twice
};

// The years an EDF+ header can hold.
constexpr int kFirstLocalTimeYear = 1985, kLastLocalTimeYear = 2084;

LocalTimeReading ReadLocalTime(const std::string& text);

// A time since 1970 UTC as this machine's clock shows it, as it is typed:
// "2026-12-17T09:30:00".
std::string LocalTimeText(double seconds);

#endif // TOOLS_LOCALTIME_H
