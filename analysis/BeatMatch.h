// Two QRS detectors' beats in a window, matched one to one within 150 ms as
// the beat agreement index bSQI of Li, Mark and Clifford (2008) matches
// them, and, where they disagree, which of the two is wrong when the beats
// themselves can tell.
#ifndef ANALYSIS_BEATMATCH_H
#define ANALYSIS_BEATMATCH_H

#include "BeatShapes.h"

#include <cstddef>
#include <vector>

struct BeatMatch {
    std::vector<std::size_t> both;       // the first detector's beat of each pair
    std::vector<std::size_t> firstOnly;  // beats that only the first found
    std::vector<std::size_t> secondOnly; // and only the second
    // The share of the beats either found on which both agree; 0 when
    // neither found one.
    double Agreement() const;
};

// The beats in [from, to): those matched within `tolerance` samples (near
// the window's edges a beat's match may lie outside it).
BeatMatch MatchBeats(const std::vector<std::size_t>& first, const std::vector<std::size_t>& second,
                     std::size_t from, std::size_t to, std::size_t tolerance);

// The agreement alone.
double BeatAgreement(const std::vector<std::size_t>& first, const std::vector<std::size_t>& second,
                     std::size_t from, std::size_t to, std::size_t tolerance);

// Which detector a disagreement lies with. A QRS one detector missed is as
// like the beats both found as they are like each other; a T or P wave, or
// noise, that one took for a QRS is not. So when each beat that only the
// first found is alike one the two agree on (correlation 0.9 or more) and
// each that only the second found is like none of them (under
// kLeastBeatCorrelation), the second is wrong; the
// other way round, the first is. Beats whose shape does not lie whole in
// the window are not weighed; with fewer than three beats agreed on there
// is nothing to compare with. The detectors mark a QRS at different points
// of it, so a beat is compared at its best within `reach` samples of where
// it was marked.
enum class Blame { Unclear, First, Second };
constexpr double kSameQrsCorrelation = 0.9;
constexpr double kMarkReachSeconds = 0.050;
Blame BlameOf(const BeatMatch& match, const BeatShapes& shapes, std::size_t reach);

#endif // ANALYSIS_BEATMATCH_H
