// main() of the window tests: the toolkit is set up once with an active
// event loop, a failed toolkit assertion ends the test at once (it would
// otherwise show a dialog that nobody answers), and a watchdog ends a test
// that hangs anyway.
#include "Toolkit.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto kWatchdog = std::chrono::seconds(90);

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time, with no display) needs no toolkit.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    std::thread([] {
        std::this_thread::sleep_for(kWatchdog);
        std::fprintf(stderr, "watchdog: the test hung; ending it\n");
        std::fflush(stderr);
        _exit(3);
    }).detach();

    if (!StartToolkit(argc, argv))
        return 2;

    int result;
    {
        // Yield, timers and idle handling need an active loop.
        wxGUIEventLoop loop;
        wxEventLoopBase::SetActive(&loop);
        result = RUN_ALL_TESTS();
        wxEventLoopBase::SetActive(nullptr);
    }
    StopToolkit();
    return result;
}
