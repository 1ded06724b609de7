// Beat detection scored against reference beats as ANSI/AAMI EC57 does: a
// detected beat matches a reference beat within 150 ms, each used once.
#ifndef TESTS_SUPPORT_ECGREFERENCE_H
#define TESTS_SUPPORT_ECGREFERENCE_H

#include "BeatRuns.h"

#include <cstddef>
#include <vector>

// How many of the detected beats match a reference beat within
// `tolerance` samples.
std::size_t Matched(const std::vector<std::size_t>& detected, const std::vector<std::size_t>& reference,
                    std::size_t tolerance);

// Beats at sample indices as one run, their times whole samples.
BeatRuns OneRun(const std::vector<std::size_t>& beats);

#endif // TESTS_SUPPORT_ECGREFERENCE_H
