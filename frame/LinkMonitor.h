// What the user is told about the open port beyond the data itself: that
// it hung up, that nothing has arrived for a while (the wrong port, or a
// board that is not running), and that data came again after that. No
// window here, so tests call it with their own clock.
#ifndef FRAME_LINKMONITOR_H
#define FRAME_LINKMONITOR_H

#include <chrono>

class LinkMonitor {
public:
    using Clock = std::chrono::steady_clock;
    enum class Event { None, HungUp, Silent, DataAgain };

    explicit LinkMonitor(Clock::duration silenceLimit) : m_silenceLimit(silenceLimit) {}

    // A port was opened; silence is counted from now.
    void Opened(Clock::time_point now);
    // The user closed the port, or none opened: nothing to watch.
    void Closed();
    // After a poll of the watched port: whether it is still open and how
    // many bytes came. Each hang-up and each silence is told once.
    Event AfterPoll(bool stillOpen, int received, Clock::time_point now);

private:
    Clock::duration m_silenceLimit;
    bool m_watching = false;
    bool m_silenceTold = false;
    Clock::time_point m_lastData;
};

#endif // FRAME_LINKMONITOR_H
