#include "wxPennantApp.h"

#include "wxPennantMain.h"

#include <wx/event.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <csignal>

bool wxPennantApp::Initialize(int& argc, wxChar** argv)
{
#ifdef __WXGTK__
    // GTK loads the OpenGL driver when it opens the display, to pick visuals
    // for GL drawing that this program never does. With Mesa's software
    // renderer that is LLVM, more than half of the program's memory. A
    // user's own GDK_GL setting is left as it is.
    if (!wxGetEnv("GDK_GL", nullptr))
        wxSetEnv("GDK_GL", "disable");
#endif
#ifdef SIGXFSZ
    // A recording that reaches a file-size limit is a failed write, which
    // the window reports, not the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return wxApp::Initialize(argc, argv);
}

bool wxPennantApp::OnInit()
{
    // Every tick, 50 a second before a port is open, is followed by idle
    // time, and the toolkit would then send every window an idle event and
    // every menu item an update event. Nothing here handles either: no
    // item is ever disabled, checked or relabelled.
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxPennantFrame* frame = new wxPennantFrame(nullptr, _("wxPennant"));
    frame->Show(true);
    return true;
}
