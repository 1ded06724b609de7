// One recording: the output that SaveAs chose, whether Record is armed, and
// the account of what reached the output. It shows nothing itself: every
// call returns the lines the user must be told, and the caller decides
// where they go (the main window's log pane; standard error for a program
// without a window).
#ifndef RECORDING_RECORDING_H
#define RECORDING_RECORDING_H

#include "RecordingTally.h"

#include <wx/string.h>

#include <vector>

class wxFileOutputStream;

// A line for the user, at message or error level.
struct RecordingNote {
    enum class Level { None, Message, Error };
    Level level = Level::None;
    wxString text;

    bool operator==(const RecordingNote& other) const
    {
        return level == other.level && text == other.text;
    }
};

class Recording {
public:
    Recording() = default;
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    ~Recording() { Close(); }

    // Closes the output held, if any, and opens the file or named pipe at
    // the path in its place; without it when it cannot be opened.
    std::vector<RecordingNote> Open(const wxString& path);

    // Closes the output held, if any, and holds this stream (which may be
    // null) from now on, under the name the lines give it.
    void Replace(wxFileOutputStream* stream, const wxString& name);

    // Closes the output held, if any.
    void Close() { Replace(nullptr, wxString()); }

    // The Record box: armed or not, with or without an output.
    std::vector<RecordingNote> Arm(bool armed);

    // One decoded sample: converted, and appended while an output is held
    // and recording is armed. A line only where a run of failed writes
    // begins or ends.
    RecordingNote Add(int sample);

    // Whether the output is still the file at its path, asked once a tick
    // before its samples: a line the first time it is not (deleted, or
    // moved or replaced), from the first sample that missed the name.
    RecordingNote CheckOutput();

    wxFileOutputStream* Stream() const { return m_recordStream; }
    bool Armed() const { return m_recording; }
    // The last sample's 16-bit pattern, 0 to 65535.
    int PcmSample() const { return m_pcmSample; }
    const RecordingTally& Tally() const { return m_tally; }

private:
    wxFileOutputStream* m_recordStream = nullptr;
    bool m_recording = false;
    int m_pcmSample = 0;
    wxString m_recordName; // the output's path, for the lines
    bool m_goneTold = false;  // the line that the file went has been said
    RecordingTally m_tally; // what reached the output, and its gaps
};

#endif // RECORDING_RECORDING_H
