// pennant-analyze --follow: a recording followed while it is written, a
// live line every few seconds, and its figures at the end.
#ifndef TOOLS_ANALYZEFOLLOW_H
#define TOOLS_ANALYZEFOLLOW_H

#include "AnalyzeOptions.h"
#include "BeatsCsv.h"

// The exit status; the beats CSV is opened once the recording is.
int Follow(const Options& options, BeatsCsv& csv);

#endif // TOOLS_ANALYZEFOLLOW_H
