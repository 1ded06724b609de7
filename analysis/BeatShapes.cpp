#include "BeatShapes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A stretch less its mean, scaled to a length of one; all zeros when it is
// flat.
BeatSegment Normalised(BeatSegment values)
{
    double mean = 0.0;
    for (double v : values)
        mean += v / static_cast<double>(values.size());
    double squares = 0.0;
    for (double& v : values) {
        v -= mean;
        squares += v * v;
    }
    const double scale = squares > 0.0 ? 1.0 / std::sqrt(squares) : 0.0;
    for (double& v : values)
        v *= scale;
    return values;
}

} // namespace

BeatShapes::BeatShapes(const std::vector<double>& left, std::size_t leftFrom, std::size_t block, std::size_t half)
    : m_left(left), m_leftFrom(leftFrom), m_block(block), m_half(half)
{
}

BeatSegment BeatShapes::Of(std::size_t at) const
{
    if (m_half == 0 || at < m_leftFrom + m_half * m_block)
        return {};
    const std::size_t k = (at - m_leftFrom) / m_block;
    if (k + m_half >= m_left.size())
        return {};
    return Normalised(BeatSegment(m_left.begin() + static_cast<std::ptrdiff_t>(k - m_half),
                                m_left.begin() + static_cast<std::ptrdiff_t>(k + m_half + 1)));
}

double BeatShapes::MostAlikeNear(std::size_t at, std::size_t reach, const std::vector<BeatSegment>& others) const
{
    double most = -1.0;
    for (std::size_t moved = at > reach ? at - reach : 0; moved <= at + reach; moved += m_block) {
        const BeatSegment shape = Of(moved);
        if (!shape.empty())
            most = std::max(most, MostAlike(shape, others));
    }
    return most;
}

std::vector<BeatSegment> BeatShapes::Of(std::vector<std::size_t>::const_iterator first,
                                      std::vector<std::size_t>::const_iterator last) const
{
    std::vector<BeatSegment> shapes;
    for (auto b = first; b != last; ++b) {
        BeatSegment shape = Of(*b);
        if (!shape.empty())
            shapes.push_back(std::move(shape));
    }
    return shapes;
}

double Correlation(const BeatSegment& a, const BeatSegment& b)
{
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

double MostAlike(const BeatSegment& shape, const std::vector<BeatSegment>& others)
{
    double most = -1.0;
    for (const BeatSegment& other : others)
        most = std::max(most, Correlation(shape, other));
    return most;
}
