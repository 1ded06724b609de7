#include "ReviewDropTarget.h"

#include "ReviewFrame.h"

bool ReviewDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    return !files.empty() && m_frame.OpenRecording(files[0]);
}
