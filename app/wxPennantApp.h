// The application object: it creates and shows the one main window.
#ifndef APP_WXPENNANTAPP_H
#define APP_WXPENNANTAPP_H

#include <wx/app.h>

class wxPennantApp : public wxApp {
public:
    // The base class's OnInit is not called: the program takes no
    // command-line arguments.
    bool OnInit() override;
    // Sets the toolkit's environment before the toolkit starts.
    bool Initialize(int& argc, wxChar** argv) override;
};

#endif // APP_WXPENNANTAPP_H
