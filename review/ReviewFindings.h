// What the analysis of a recording found, as the review window shows it:
// pennant-analyze's lines, and where on the trace its beats, its poor
// windows, its clipping and its pauses are.
#ifndef REVIEW_REVIEWFINDINGS_H
#define REVIEW_REVIEWFINDINGS_H

#include <cstddef>
#include <string>
#include <vector>

// Samples [from, to) of the recording.
struct SampleSpan {
    std::size_t from = 0, to = 0;
};

struct ReviewFindings {
    std::vector<std::string> lines; // as pennant-analyze prints them
    std::vector<std::size_t> beats; // each at its R peak's sample
    std::vector<SampleSpan> poor;   // the windows not judged good
    std::vector<SampleSpan> clipped;
    std::vector<SampleSpan> pauses; // from the beat before the gap to the one after
};

#endif // REVIEW_REVIEWFINDINGS_H
