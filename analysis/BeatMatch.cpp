#include "BeatMatch.h"

#include <algorithm>

double BeatMatch::Agreement() const
{
    const std::size_t all = both.size() + firstOnly.size() + secondOnly.size();
    return all == 0 ? 0.0 : static_cast<double>(both.size()) / static_cast<double>(all);
}

BeatMatch MatchBeats(const std::vector<std::size_t>& first, const std::vector<std::size_t>& second,
                     std::size_t from, std::size_t to, std::size_t tolerance)
{
    const std::size_t low = from > tolerance ? from - tolerance : 0;
    auto a = std::lower_bound(first.begin(), first.end(), low);
    auto b = std::lower_bound(second.begin(), second.end(), low);
    auto keep = [&](std::vector<std::size_t>& list, std::size_t beat) {
        if (beat >= from && beat < to)
            list.push_back(beat);
    };
    BeatMatch match;
    for (;;) {
        const bool haveA = a != first.end() && *a < to + tolerance;
        const bool haveB = b != second.end() && *b < to + tolerance;
        if (!haveA && !haveB)
            break;
        if (haveA && haveB && (*a > *b ? *a - *b : *b - *a) <= tolerance) {
            keep(match.both, *a++);
            ++b;
        } else if (haveA && (!haveB || *a < *b)) {
            keep(match.firstOnly, *a++);
        } else {
            keep(match.secondOnly, *b++);
        }
    }
    return match;
}

double BeatAgreement(const std::vector<std::size_t>& first, const std::vector<std::size_t>& second,
                     std::size_t from, std::size_t to, std::size_t tolerance)
{
    return MatchBeats(first, second, from, to, tolerance).Agreement();
}

namespace {

enum class Kind { Qrs, OtherWave, Unsure };

// Whether every weighed beat of `beats` is of `kind`, and how many were
// weighed.
bool AllOf(const std::vector<std::size_t>& beats, Kind kind, const BeatShapes& shapes, std::size_t reach,
           const std::vector<BeatSegment>& agreed, std::size_t* weighed)
{
    for (std::size_t beat : beats) {
        const double alike = shapes.MostAlikeNear(beat, reach, agreed);
        if (alike < -0.5) // not whole in the window
            continue;
        ++*weighed;
        const Kind is = alike >= kSameQrsCorrelation ? Kind::Qrs
                        : alike < kLeastBeatCorrelation ? Kind::OtherWave
                                                        : Kind::Unsure;
        if (is != kind)
            return false;
    }
    return true;
}

// Whether the first missed nothing and took nothing else: its own beats
// are QRS complexes and the other's are other waves.
bool Vouched(const std::vector<std::size_t>& own, const std::vector<std::size_t>& other, const BeatShapes& shapes,
             std::size_t reach, const std::vector<BeatSegment>& agreed)
{
    std::size_t weighed = 0;
    return AllOf(own, Kind::Qrs, shapes, reach, agreed, &weighed) &&
           AllOf(other, Kind::OtherWave, shapes, reach, agreed, &weighed) && weighed > 0;
}

} // namespace

Blame BlameOf(const BeatMatch& match, const BeatShapes& shapes, std::size_t reach)
{
    const std::vector<BeatSegment> agreed = shapes.Of(match.both.begin(), match.both.end());
    if (agreed.size() < 3)
        return Blame::Unclear;
    if (Vouched(match.firstOnly, match.secondOnly, shapes, reach, agreed))
        return Blame::Second;
    if (Vouched(match.secondOnly, match.firstOnly, shapes, reach, agreed))
        return Blame::First;
    return Blame::Unclear;
}
