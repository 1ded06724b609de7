#include "RecordingFileSystem.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

namespace recording_fs {

namespace {

Kind KindOfMode(unsigned short mode)
{
    if ((mode & _S_IFMT) == _S_IFREG)
        return Kind::Regular;
    if ((mode & _S_IFMT) == _S_IFIFO)
        return Kind::Pipe;
    return (mode & _S_IFMT) == _S_IFDIR ? Kind::Folder : Kind::Other;
}

} // namespace

int Open(const std::string& path, bool)
{
    // No text-mode translation of the samples' bytes.
    return _open(path.c_str(), _O_RDONLY | _O_BINARY);
}

void Close(int fd)
{
    _close(fd);
}

bool KindOf(int fd, Kind* kind, unsigned long long* bytes)
{
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0)
        return false;
    *kind = KindOfMode(st.st_mode);
    *bytes = static_cast<unsigned long long>(st.st_size);
    return true;
}

bool KindOfPath(const std::string& path, Kind* kind)
{
    struct _stat64 st;
    if (_stat64(path.c_str(), &st) != 0)
        return false;
    *kind = KindOfMode(st.st_mode);
    return true;
}

long long Read(int fd, unsigned char* buffer, std::size_t size)
{
    const unsigned int most = size > 0x40000000u ? 0x40000000u : static_cast<unsigned int>(size);
    const int n = _read(fd, buffer, most);
    // A pipe whose writer has gone reads as its end.
    return n < 0 && errno == EPIPE ? 0 : n;
}

bool WaitForPipe(int fd, int ms)
{
    const HANDLE pipe = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    for (int waited = 0;; waited += 10) {
        DWORD available = 0;
        // A broken pipe is its end, which a read then sees.
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available > 0)
            return true;
        if (waited >= ms)
            return false;
        Sleep(10);
    }
}

void Pause(int ms)
{
    Sleep(static_cast<DWORD>(ms));
}

long long ReadAt(int fd, unsigned long long offset, unsigned char* buffer, std::size_t size)
{
    const long long position = _telli64(fd);
    if (position < 0 || _lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0)
        return -1;
    const long long n = Read(fd, buffer, size);
    return _lseeki64(fd, position, SEEK_SET) < 0 ? -1 : n;
}

bool SeekTo(int fd, unsigned long long offset)
{
    return _lseeki64(fd, static_cast<long long>(offset), SEEK_SET) == static_cast<long long>(offset);
}

PathHolds WhatPathHolds(int fd, const std::string& path)
{
    // Neither reading nor writing: only the file's identity is asked, and
    // the program that records into it is not held up.
    const HANDLE named = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return PathHolds::Nothing;
    BY_HANDLE_FILE_INFORMATION open = {}, found = {};
    const bool told = GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &open) &&
                      GetFileInformationByHandle(named, &found);
    CloseHandle(named);
    // A file system that cannot tell is taken at its word that it is the same.
    const bool other = told && (open.dwVolumeSerialNumber != found.dwVolumeSerialNumber ||
                                open.nFileIndexHigh != found.nFileIndexHigh ||
                                open.nFileIndexLow != found.nFileIndexLow);
    return other ? PathHolds::AnotherFile : PathHolds::TheFile;
}

} // namespace recording_fs
