// The event markers beside a recording (NAME-markers.csv, docs/markers.md)
// as pennant-analyze takes them: the stretch cut at each marker in it into
// segments, each with the figures that --from and --to would give it.
#ifndef TOOLS_MARKEDSEGMENTS_H
#define TOOLS_MARKEDSEGMENTS_H

#include "AnalyzeOptions.h"
#include "AnalyzeStretch.h"
#include "FigureLines.h"
#include "RecordingFigures.h"
#include "RecordingMarkers.h"

#include <memory>
#include <string>
#include <vector>

// The markers beside the recording, in time order; none when there is no
// file, or when it cannot be read, which `*why` then says.
std::vector<RecordingMarker> MarkersBeside(const std::string& recording, std::string* why);

// How a marker is named: "marker 2 'breath held'", "marker 3", "marker
// 'breath held'" (a typed text only); its text on one line.
std::string MarkerName(const RecordingMarker& marker);
// Its annotation in the EDF+ copy: its text on one line (its first 160
// bytes), or "marker N".
std::string MarkerAnnotation(const RecordingMarker& marker);
// Its label on the report's page: its number, or its text's first letters.
std::string MarkerLabel(const RecordingMarker& marker);

// The marker falls in the stretch.
bool InStretch(const RecordingMarker& marker, const Stretch& stretch, double rate);

// A part of the stretch between two markers, or between one and the
// stretch's start or end (null there).
struct MarkedSegment {
    const RecordingMarker* first = nullptr;
    const RecordingMarker* last = nullptr;
    Stretch samples;
    std::unique_ptr<RecordingFigures> figures; // once read
};

// The segments the markers inside the stretch cut it into, none without
// such a marker; a segment without a sample is left out.
std::vector<MarkedSegment> SegmentsOf(const std::vector<RecordingMarker>& markers, const Stretch& stretch,
                                      double rate);

// Each segment's figures, read from the recording again as --from and
// --to read a stretch; false with the reason.
bool ReadSegments(const Options& options, const std::string& file, std::vector<MarkedSegment>* segments,
                  std::string* why);

// "from marker 2 'breath held' at 1:02 to marker 3 at 1:32 (30 s): 36
// beats, heart rate 71.3 bpm …", a line a segment after *lines.
void AddSegmentLines(const std::vector<MarkedSegment>& segments, double rate, Lines* lines);

#endif // TOOLS_MARKEDSEGMENTS_H
