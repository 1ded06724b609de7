// main() of the window tests: the toolkit is set up once with an active
// event loop, a failed toolkit assertion ends the test at once (it would
// otherwise show a dialog that nobody answers), and a watchdog ends a test
// that hangs anyway.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto kWatchdog = std::chrono::seconds(90);

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    std::fprintf(stderr, "%s:%d: wx assertion failed in %s: %s %s\n",
                 static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(func.utf8_str()),
                 static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
    std::fflush(stderr);
    std::abort();
}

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

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot initialise the toolkit (no display?)\n");
        return 2;
    }
    wxSetAssertHandler(FailOnAssert);

    int result;
    {
        // Yield, timers and idle handling need an active loop.
        wxGUIEventLoop loop;
        wxEventLoopBase::SetActive(&loop);
        result = RUN_ALL_TESTS();
        wxEventLoopBase::SetActive(nullptr);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
