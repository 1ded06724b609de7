// pennant-analyze's analysis of a recording held in memory: the same
// figures and lines (its RecordingFigures, over blocks cut where its reader
// cuts them), of the whole recording or of a stretch as --from and --to
// give it.
#ifndef REVIEW_REVIEWFIGURES_H
#define REVIEW_REVIEWFIGURES_H

#include "ReviewFindings.h"

#include <functional>
#include <optional>

class ReviewRecording;

// Told the share of the samples analysed so far; false stops the analysis.
using ReviewGoingOn = std::function<bool(double share)>;

// The whole recording's lines and marks; none when stopped.
std::optional<ReviewFindings> AnalyseWhole(const ReviewRecording& recording, const ReviewGoingOn& goingOn);

// The lines of `pennant-analyze --from from --to to` (seconds), its
// "stretch:" line first; none when stopped, the tool's refusal when it
// refuses the stretch.
std::optional<std::vector<std::string>> StretchLines(const ReviewRecording& recording, double from, double to,
                                                     const ReviewGoingOn& goingOn);

#endif // REVIEW_REVIEWFIGURES_H
