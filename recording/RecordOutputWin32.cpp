// Windows: outputs are files, with no size limit of the process's, and a
// file is cut back with _chsize_s.
#include "RecordOutput.h"

#include <wx/file.h>
#include <wx/wfstream.h>

#include <io.h>

wxFileOutputStream* OpenRecordOutput(const wxString& path, wxString*)
{
    return new wxFileOutputStream(path);
}

// A file open for writing here cannot be deleted or renamed over while
// it is open: the toolkit opens it without sharing deletion.
OutputPlace PlaceOfOutput(wxFile&, const wxString&)
{
    return OutputPlace::AtPath;
}

// Windows sets no file-size limit on a process.
bool FitsFileLimit(wxFile&, wxFileOffset)
{
    return true;
}

bool CutFileTo(wxFile& file, wxFileOffset length)
{
    return _chsize_s(file.fd(), length) == 0 && file.Seek(length) == length;
}
