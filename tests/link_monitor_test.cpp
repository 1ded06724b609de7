// What the main window tells about the link, on a clock of the test's own.
#include "LinkMonitor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Event = LinkMonitor::Event;
using std::chrono::milliseconds;

struct Poll {
    int atMs;     // when, after the open
    bool open;    // the port still open after it
    int received; // bytes it brought
    Event told;
};

std::vector<Event> EventsOf(const std::vector<Poll>& polls)
{
    LinkMonitor monitor(std::chrono::seconds(5));
    const auto opened = LinkMonitor::Clock::now();
    monitor.Opened(opened);
    std::vector<Event> told;
    for (const Poll& poll : polls)
        told.push_back(monitor.AfterPoll(poll.open, poll.received, opened + milliseconds(poll.atMs)));
    return told;
}

TEST(LinkMonitor, TellsEachHangUpAndEachSilenceOnce)
{
    struct Case {
        const char* what;
        std::vector<Poll> polls;
    };
    const Case cases[] = {
        {"data all along", {{300, true, 288, Event::None}, {6000, true, 10, Event::None}}},
        {"silent from the open",
         {{4900, true, 0, Event::None}, {5000, true, 0, Event::Silent}, {9000, true, 0, Event::None},
          {20000, true, 0, Event::None}}},
        {"silent after data, then data again",
         {{1000, true, 5, Event::None}, {5900, true, 0, Event::None}, {6000, true, 0, Event::Silent},
          {6300, true, 7, Event::DataAgain}, {6600, true, 7, Event::None}}},
        {"a second silence is told again",
         {{5000, true, 0, Event::Silent}, {5300, true, 1, Event::DataAgain},
          {10300, true, 0, Event::Silent}}},
        {"a hang-up, then nothing more",
         {{300, true, 2, Event::None}, {600, false, 0, Event::HungUp}, {9000, false, 0, Event::None}}},
        {"a hang-up while silent", {{5000, true, 0, Event::Silent}, {5300, false, 0, Event::HungUp}}},
    };
    for (const Case& c : cases) {
        std::vector<Event> expected;
        for (const Poll& poll : c.polls)
            expected.push_back(poll.told);
        EXPECT_EQ(EventsOf(c.polls), expected) << c.what;
    }
}

TEST(LinkMonitor, AClosedPortIsNotWatched)
{
    LinkMonitor monitor(std::chrono::seconds(5));
    const auto now = LinkMonitor::Clock::now();
    EXPECT_EQ(monitor.AfterPoll(false, 0, now), Event::None) << "nothing opened yet";
    monitor.Opened(now);
    monitor.Closed();
    EXPECT_EQ(monitor.AfterPoll(false, 0, now + std::chrono::seconds(10)), Event::None);
    monitor.Opened(now + std::chrono::seconds(10));
    EXPECT_EQ(monitor.AfterPoll(true, 0, now + std::chrono::seconds(14)), Event::None)
        << "silence counts from the latest open";
}

} // namespace
