// A local time typed for --start, on a clock with daylight-saving time:
// the hour the change to it skips is no time, the hour the change back
// repeats is told and taken as its first showing. (The fields' ranges are
// in the tool's table of refusals.)
#include "LocalTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class LocalTime : public testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        if (m_hadZone)
            m_zone = zone;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_zone;
};

TEST_F(LocalTime, TheDaylightSavingChangesAreToldNotShifted)
{
    struct Case {
        const char* typed;
        double utc; // seconds since 1970; 0 for none
        bool noted;
    };
    const Case cases[] = {
        {"2026-12-16T10:00:00", 1797411600, false}, // winter: UTC+1
        {"2026-07-01T12:00:00", 1782900000, false}, // summer: UTC+2
        {"2026-03-29T01:59:59", 1774745999, false}, // the last second before the change
        {"2026-03-29T02:30:00", 0, false},          // skipped
        {"2026-03-29T03:00:00", 1774746000, false}, // the first second after it
        {"2026-10-25T02:30:00", 1792888200, true},  // twice: the first, summer time
        {"2026-10-25T03:00:00", 1792893600, false},
    };
    for (const Case& c : cases) {
        const LocalTimeReading reading = ReadLocalTime(c.typed);
        EXPECT_EQ(reading.ok, c.utc != 0) << c.typed << ": " << reading.error;
        if (c.utc != 0) {
            EXPECT_EQ(reading.seconds, c.utc) << c.typed;
        } else {
            EXPECT_EQ(reading.error, "this machine's clock never shows that time: daylight-saving time "
                                     "skips it")
                << c.typed;
        }
        EXPECT_EQ(!reading.note.empty(), c.noted) << c.typed << ": " << reading.note;
    }
    EXPECT_EQ(ReadLocalTime("2026-10-25T02:30:00").note,
              "the clock shows 2026-10-25T02:30:00 twice, as daylight-saving time ends: taken as the "
              "first, in daylight-saving time");
}

} // namespace
