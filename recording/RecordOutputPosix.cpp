// POSIX: a named pipe is opened without waiting for a reader, a file's
// size limit is the process's RLIMIT_FSIZE, and a file is cut back with
// ftruncate.
#include "RecordOutput.h"

#include <wx/file.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

wxFileOutputStream* OpenRecordOutput(const wxString& path, wxString* whyNot)
{
    struct stat st;
    const wxScopedCharBuffer name = path.fn_str();
    if (stat(name, &st) != 0 || !S_ISFIFO(st.st_mode))
        return new wxFileOutputStream(path);
    // Without O_NONBLOCK the open would wait, and the window with it, until
    // some program opened the pipe for reading. It stays non-blocking: a
    // reader that falls behind costs samples, which are reported, and never
    // stops the window.
    const int fd = open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *whyNot = errno == ENXIO ? wxString("no program is reading it") : wxSysErrorMsgStr(errno);
        return nullptr;
    }
    return new wxFileOutputStream(fd);
}

OutputPlace PlaceOfOutput(wxFile& file, const wxString& path)
{
    struct stat open, named;
    if (fstat(file.fd(), &open) != 0 || !S_ISREG(open.st_mode))
        return OutputPlace::AtPath;
    if (open.st_nlink == 0)
        return OutputPlace::Deleted;
    const bool atPath = stat(path.fn_str(), &named) == 0 && named.st_dev == open.st_dev &&
                        named.st_ino == open.st_ino;
    return atPath ? OutputPlace::AtPath : OutputPlace::Elsewhere;
}

bool FitsFileLimit(wxFile& file, wxFileOffset bytes)
{
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    const wxFileOffset at = file.Tell();
    return at < 0 || static_cast<rlim_t>(at + bytes) <= limit.rlim_cur;
}

bool CutFileTo(wxFile& file, wxFileOffset length)
{
    return ftruncate(file.fd(), length) == 0 && file.Seek(length) == length;
}
