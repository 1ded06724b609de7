#include "LocalTime.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

constexpr const char* kFormat = "YYYY-MM-DDTHH:MM:SS";

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// The digits of the format's places, or false where the text has other
// characters or other separators.
bool Fields(const std::string& text, int field[6])
{
    const std::string format = kFormat;
    if (text.size() != format.size())
        return false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (std::isalpha(static_cast<unsigned char>(format[i])) && format[i] != 'T' ? !digit
                                                                                     : text[i] != format[i])
            return false;
    }
    const int starts[] = {0, 5, 8, 11, 14, 17};
    for (int k = 0; k < 6; ++k)
        field[k] = std::stoi(text.substr(starts[k], k == 0 ? 4 : 2));
    return true;
}

// A time in the format with a zone after it: "Z", "+01:00", "-0500".
bool HasZone(const std::string& text)
{
    const std::size_t length = std::string(kFormat).size();
    int field[6];
    return text.size() > length && Fields(text.substr(0, length), field) &&
           (text[length] == 'Z' || text[length] == '+' || text[length] == '-');
}

std::string RangeError(const int field[6])
{
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    if (field[0] < kFirstLocalTimeYear || field[0] > kLastLocalTimeYear)
        return "the year lies from " + std::to_string(kFirstLocalTimeYear) + " to " +
               std::to_string(kLastLocalTimeYear) + ", the years an EDF+ file can hold";
    if (field[1] < 1 || field[1] > 12)
        return "there is no month " + std::to_string(field[1]);
    if (field[2] < 1 || field[2] > DaysIn(field[0], field[1]))
        return std::string(months[field[1] - 1]) + " " + std::to_string(field[0]) + " has " +
               std::to_string(DaysIn(field[0], field[1])) + " days";
    if (field[3] > 23)
        return "the hours run from 00 to 23";
    if (field[4] > 59)
        return "the minutes run from 00 to 59";
    if (field[5] > 59)
        return "the seconds run from 00 to 59";
    return "";
}

// The moments at which the clock shows these fields: none in an hour that
// a change to daylight-saving time skips, two in one that the change back
// repeats (the first with daylight-saving time).
std::vector<std::time_t> MomentsShowing(const int field[6])
{
    std::vector<std::time_t> moments;
    for (int daylightSaving : {1, 0}) {
        std::tm local = {};
        local.tm_year = field[0] - 1900;
        local.tm_mon = field[1] - 1;
        local.tm_mday = field[2];
        local.tm_hour = field[3];
        local.tm_min = field[4];
        local.tm_sec = field[5];
        local.tm_isdst = daylightSaving;
        const std::tm asTyped = local;
        const std::time_t moment = std::mktime(&local);
        // mktime moves what the clock does not show into a time it does.
        if (moment != static_cast<std::time_t>(-1) && local.tm_isdst == daylightSaving &&
            local.tm_mday == asTyped.tm_mday && local.tm_hour == asTyped.tm_hour &&
            local.tm_min == asTyped.tm_min && local.tm_sec == asTyped.tm_sec)
            moments.push_back(moment);
    }
    return moments;
}

} // namespace

LocalTimeReading ReadLocalTime(const std::string& text)
{
    LocalTimeReading reading;
    int field[6] = {};
    if (!Fields(text, field)) {
        reading.error = HasZone(text)
                            ? "a local time has no zone after it: the EDF+ file keeps the local "
                              "clock's time"
                            : std::string("a local time is written ") + kFormat;
        return reading;
    }
    reading.error = RangeError(field);
    if (!reading.error.empty())
        return reading;
    const std::vector<std::time_t> moments = MomentsShowing(field);
    if (moments.empty()) {
        reading.error = "this machine's clock never shows that time: daylight-saving time skips it";
        return reading;
    }
    if (moments.size() == 2 && moments[0] != moments[1])
        reading.note = "the clock shows " + text + " twice, as daylight-saving time ends: taken as "
                       "the first, in daylight-saving time";
    reading.ok = true;
    reading.seconds = static_cast<double>(moments[0]);
    return reading;
}

std::string LocalTimeText(double seconds)
{
    // std::localtime's result is shared: one caller at a time.
    static std::mutex shared;
    const std::lock_guard<std::mutex> lock(shared);
    const std::time_t time = static_cast<std::time_t>(std::floor(seconds));
    const std::tm* local = std::localtime(&time);
    char text[32] = "";
    if (local != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", local);
    return text;
}
