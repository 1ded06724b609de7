// Waiting in window tests: the event loop runs until a condition holds or a
// deadline passes; never a fixed sleep.
#ifndef TESTS_SUPPORT_GUIWAIT_H
#define TESTS_SUPPORT_GUIWAIT_H

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

// Runs pending events, timers and idle handling once.
inline void RunEventsOnce()
{
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxTheApp->ProcessIdle();
}

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        RunEventsOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

#endif // TESTS_SUPPORT_GUIWAIT_H
