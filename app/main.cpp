// The entry point (main, or WinMain on Windows) and the registration of the
// application factory come from the toolkit's macro.
#include "wxPennantApp.h"

wxIMPLEMENT_APP(wxPennantApp);
