// The bundled MIT-BIH ECG's reference beats, and beat detection scored
// against them as ANSI/AAMI EC57 does: a detected beat matches a reference
// beat within 150 ms, each used once.
#ifndef TESTS_SUPPORT_ECGREFERENCE_H
#define TESTS_SUPPORT_ECGREFERENCE_H

#include "BeatRuns.h"

#include <cstddef>
#include <string>
#include <vector>

// The R peaks of a beats CSV (index,seconds,code), as sample indices.
std::vector<std::size_t> ReferenceBeats(const std::string& csv);

// How many of the detected beats match a reference beat within
// `tolerance` samples.
std::size_t Matched(const std::vector<std::size_t>& detected, const std::vector<std::size_t>& reference,
                    std::size_t tolerance);

// Beats at sample indices as one run, their times whole samples.
BeatRuns OneRun(const std::vector<std::size_t>& beats);

#endif // TESTS_SUPPORT_ECGREFERENCE_H
