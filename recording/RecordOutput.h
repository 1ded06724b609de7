// The recording's output as the system's files and pipes have it: opening
// it without ever waiting, and appending whole samples only.
#ifndef RECORDING_RECORDOUTPUT_H
#define RECORDING_RECORDOUTPUT_H

#include <wx/filefn.h>
#include <wx/string.h>

class wxFile;
class wxFileOutputStream;

// The output that SaveAs chose: a file, created or emptied, or a named pipe
// that a program is already reading (opened without waiting for one, and
// written without ever blocking). When a pipe has no reader, null with the
// reason in *whyNot; for any other failure, a stream that is not ok.
wxFileOutputStream* OpenRecordOutput(const wxString& path, wxString* whyNot);

// Appends the two bytes of one sample so that the output always holds whole
// samples: a write that takes one byte is completed, or, when it cannot
// be, that byte is cut off again and the next sample goes where it began.
// 0 when the sample is in the output, else the system's error number.
int AppendSample(wxFile& file, const unsigned char bytes[2]);

// Whether `bytes` more fit in the file under the process's file-size limit
// (ulimit -f, prlimit --fsize): a write across it puts part of a sample in
// the file until it is cut off again, and a reader, or a crash, could find
// the file ending in half a sample. A pipe has no such limit.
bool FitsFileLimit(wxFile& file, wxFileOffset bytes);

// Cuts a file back to the length and goes on writing there.
bool CutFileTo(wxFile& file, wxFileOffset length);

// Where the file open for recording is now: at its path; elsewhere (moved,
// or its name given to another file while it keeps a name of its own), so
// that what is written still lands in it; or in no folder at all (deleted,
// or replaced by a file renamed over it). A pipe is always at its path.
enum class OutputPlace { AtPath, Elsewhere, Deleted };
OutputPlace PlaceOfOutput(wxFile& file, const wxString& path);

#endif // RECORDING_RECORDOUTPUT_H
