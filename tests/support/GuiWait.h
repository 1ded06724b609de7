// Waiting in window tests: the event loop runs until a condition holds or a
// deadline passes; never a fixed sleep.
#ifndef TESTS_SUPPORT_GUIWAIT_H
#define TESTS_SUPPORT_GUIWAIT_H

#include "Patience.h"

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

// Eventually (Patience.h) with the window's events running meanwhile.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout = kPatience)
{
    return PollUntil(condition, timeout, [] {
        RunEventsOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
}

#endif // TESTS_SUPPORT_GUIWAIT_H
