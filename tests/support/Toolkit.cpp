#include "Toolkit.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

namespace {

class HarnessApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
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

bool StartToolkit(int& argc, char** argv)
{
    wxApp::SetInstance(new HarnessApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot initialise the toolkit (no display?)\n");
        return false;
    }
    wxSetAssertHandler(AbortOnAssert);
    return true;
}

void StopToolkit()
{
    wxTheApp->OnExit();
    wxEntryCleanup();
}
