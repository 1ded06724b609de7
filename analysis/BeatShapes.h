// Beats' shapes, to compare one beat with another: each on what the
// kurtosis index leaves of a window (without its baseline and hum, a value
// each 1/120 s), from `half` blocks before its R peak to `half` after, less
// its mean and scaled to a length of one, so that the correlation of two is
// their dot product.
#ifndef ANALYSIS_BEATSHAPES_H
#define ANALYSIS_BEATSHAPES_H

#include <cstddef>
#include <vector>

using BeatSegment = std::vector<double>;

// Beats less alike than this are not of one kind (Orphanidou et al. 2015
// take 0.66 for a beat against the average of its window).
constexpr double kLeastBeatCorrelation = 0.66;

class BeatShapes {
public:
    // `left` begins at sample `leftFrom`, a value each `block` samples.
    BeatShapes(const std::vector<double>& left, std::size_t leftFrom, std::size_t block, std::size_t half);

    // The shape of the beat at sample `at`; empty when it does not lie whole
    // in the window, or `half` is 0.
    BeatSegment Of(std::size_t at) const;
    // The shape of the beat at `at` moved by up to `reach` samples either
    // way, a block at a time, that is most like one of `others`, and its
    // correlation with it; -1 when none lies whole in the window. Two
    // detectors mark one QRS at different points of it.
    double MostAlikeNear(std::size_t at, std::size_t reach, const std::vector<BeatSegment>& others) const;
    // The shapes of those that do.
    std::vector<BeatSegment> Of(std::vector<std::size_t>::const_iterator first,
                              std::vector<std::size_t>::const_iterator last) const;

private:
    const std::vector<double>& m_left;
    std::size_t m_leftFrom, m_block, m_half;
};

double Correlation(const BeatSegment& a, const BeatSegment& b);
// The correlation of a shape with the one most like it among `others`; -1
// when there are none.
double MostAlike(const BeatSegment& shape, const std::vector<BeatSegment>& others);

#endif // ANALYSIS_BEATSHAPES_H
