// Beats, as times in samples from the recording's start (between samples
// where they are refined), in order, in runs: an interval is taken only
// between two beats of one run, so that a stretch left out (a window of
// poor signal) does not count as one long interval.
#ifndef ANALYSIS_BEATRUNS_H
#define ANALYSIS_BEATRUNS_H

#include <vector>

using BeatRuns = std::vector<std::vector<double>>;

#endif // ANALYSIS_BEATRUNS_H
