#include "RecordOutput.h"

#include <wx/file.h>
#include <wx/log.h>

#include <cerrno>

int AppendSample(wxFile& file, const unsigned char bytes[2])
{
    // The failure is the caller's to report, with the file's name; the
    // toolkit's own line would name only a descriptor.
    wxLogNull quiet;
    const size_t written = file.Write(bytes, 2);
    if (written == 2)
        return 0;
    if (written == 0)
        return file.GetLastError() != 0 ? file.GetLastError() : EIO;
    if (file.Write(bytes + 1, 1) == 1)
        return 0;
    const int error = file.GetLastError() != 0 ? file.GetLastError() : EIO;
    CutFileTo(file, file.Tell() - 1);
    return error;
}
