#include "wxPennantApp.h"

#include "wxPennantMain.h"

#include <wx/intl.h>

bool wxPennantApp::OnInit()
{
    wxPennantFrame* frame = new wxPennantFrame(nullptr, _("wxPennant"));
    frame->Show(true);
    return true;
}
