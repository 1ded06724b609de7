// How long a test waits for what it expects before calling it missing, and
// the wait itself. The suite runs eight tests at a time, under the
// sanitizers too, on machines that may be busy besides: what takes a moment
// alone can take many seconds there. A wait ends as soon as its condition
// holds, so the long deadline costs nothing while all is well. (A check that
// something does not happen waits a short time of its own instead.)
#ifndef TESTS_SUPPORT_PATIENCE_H
#define TESTS_SUPPORT_PATIENCE_H

#include <chrono>
#include <thread>

// tests/support/wait.sh gives the shell tests as long.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(30);

// Runs `between` until the condition holds (true) or the timeout has passed
// (false).
template <class Condition, class Between>
bool PollUntil(Condition condition, std::chrono::milliseconds timeout, Between between)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        between();
    }
    return true;
}

// For tests without a window, whose events need not run meanwhile.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds timeout = kPatience)
{
    return PollUntil(condition, timeout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
}

#endif // TESTS_SUPPORT_PATIENCE_H
