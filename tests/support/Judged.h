// A whole recording's samples through the analysis, as the tool takes them.
#ifndef TESTS_SUPPORT_JUDGED_H
#define TESTS_SUPPORT_JUDGED_H

#include "SignalQuality.h"

#include <cstddef>
#include <vector>

// The beats and the windows of samples [from, to) (to the end when `to` is
// past it), indexed in the whole recording as a stretch's are.
SignalQuality Judged(const std::vector<int>& samples, double rate, std::size_t from = 0,
                     std::size_t to = static_cast<std::size_t>(-1));

#endif // TESTS_SUPPORT_JUDGED_H
