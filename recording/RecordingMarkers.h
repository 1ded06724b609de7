// A recording's event markers ("now I hold my breath"), kept beside it in
// NAME-markers.csv for NAME.pcm (docs/markers.md): a header line
// `seconds,number,text`, then a marker a line, its time from the
// recording's start to the millisecond, its key (1 to 9, or 0 for a
// marker that has a typed text only) and its text, quoted as a spreadsheet
// quotes it. The whole list is saved at once, so that a program killed at
// any moment leaves the old file or the new one, never half of one.
#ifndef RECORDING_RECORDINGMARKERS_H
#define RECORDING_RECORDINGMARKERS_H

#include <string>
#include <vector>

struct RecordingMarker {
    double seconds = 0.0; // from the recording's start
    int number = 0;       // the key, 1 to 9; 0: a typed text only
    std::string text;     // UTF-8; may be empty for a key's marker
};

class RecordingMarkers {
public:
    // The markers of the recording at `recordingPath`, none until loaded.
    explicit RecordingMarkers(const std::string& recordingPath);

    // NAME-markers.csv beside NAME.pcm (any other name gets the ending
    // added whole).
    static std::string PathFor(const std::string& recordingPath);
    // The list as the file holds it, in time order.
    static std::string Text(const std::vector<RecordingMarker>& markers);

    const std::string& Path() const { return m_path; }
    // In time order; markers at one time in the order they were put.
    const std::vector<RecordingMarker>& Markers() const { return m_markers; }

    // Reads the file: "" when it was read, or when there is none (no
    // markers); else the reason, with the line it could not take, and no
    // markers.
    std::string Load();
    // The marker in its place in time and the whole list saved; false with
    // the reason ("cannot write PATH: …"), the marker kept for the next save.
    bool Add(const RecordingMarker& marker, std::string* why);
    bool Save(std::string* why) const;

private:
    // The file's lines as a student's spreadsheet saves them; "" when they
    // all are markers ("PATH: line N: why" otherwise).
    static std::string Parse(const std::string& text, const std::string& path,
                             std::vector<RecordingMarker>* markers);

    std::string m_path;
    std::vector<RecordingMarker> m_markers;
};

#endif // RECORDING_RECORDINGMARKERS_H
