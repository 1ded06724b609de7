#include "QrsTemplate.h"

#include "BeatMatch.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The usual QRS is the mean of about this many of the last beats like it:
// enough that noise does not move its largest deflection, few enough that
// it follows a QRS that changes slowly (breathing, posture).
constexpr std::size_t kBeatsAveraged = 8;
// As many beats in a row unlike it: the QRS itself has changed (an
// electrode moved, another rhythm), and the next beat starts it anew.
constexpr std::size_t kUnlikeToStartAnew = 8;
// The deflection the usual QRS is timed at changes to another only when
// that one is this much taller: of two of about one height, which is the
// taller changes with noise, breathing, or from beat to beat (electrical
// alternans), and the beats would be timed now at one, now at the other.
constexpr double kTallerToChange = 1.1;

} // namespace

QrsTemplate::QrsTemplate(std::size_t half) : m_half(half), m_shape(2 * half + 1, 0.0) {}

std::optional<std::size_t> QrsTemplate::Time(const std::vector<double>& deviations, std::size_t first,
                                             std::size_t last, std::size_t own)
{
    const bool roomForOwn = own >= m_half && own + m_half < deviations.size();
    if (m_learnt == 0 || m_unlikeInARow >= kUnlikeToStartAnew) {
        if (roomForOwn) {
            m_learnt = m_unlikeInARow = 0;
            Learn(deviations, own);
        }
        return std::nullopt;
    }
    const std::optional<Laid> laid = BestLaid(deviations, first, last);
    if (!laid || laid->correlation < kSameQrsCorrelation) {
        ++m_unlikeInARow;
        return std::nullopt;
    }
    m_unlikeInARow = 0;
    Learn(deviations, laid->anchor);
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(laid->anchor) + m_timedAt;
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(at, 0, static_cast<std::ptrdiff_t>(deviations.size()) - 1));
}

// Where the beat's stretch is most like the usual QRS: Pearson's
// correlation of their slopes, so that a stretch of baseline wander,
// smooth as a QRS's mean is, does not pass for one.
std::optional<QrsTemplate::Laid> QrsTemplate::BestLaid(const std::vector<double>& deviations, std::size_t first,
                                                      std::size_t last) const
{
    const std::size_t count = m_shape.size() - 1;
    std::vector<double> usual(count);
    for (std::size_t i = 0; i < count; ++i)
        usual[i] = m_shape[i + 1] - m_shape[i];
    const double mean = std::accumulate(usual.begin(), usual.end(), 0.0) / static_cast<double>(count);
    double usualSquares = 0.0;
    for (double& slope : usual) {
        slope -= mean;
        usualSquares += slope * slope;
    }
    // The beat's slopes, and their running sums for each stretch's mean and
    // spread.
    std::vector<double> slopes(deviations.size() - 1), sums(deviations.size(), 0.0), squares(deviations.size(), 0.0);
    for (std::size_t i = 0; i < slopes.size(); ++i) {
        slopes[i] = deviations[i + 1] - deviations[i];
        sums[i + 1] = sums[i] + slopes[i];
        squares[i + 1] = squares[i] + slopes[i] * slopes[i];
    }
    std::optional<Laid> best;
    for (std::size_t anchor = std::max(first, m_half); anchor <= last && anchor + m_half < deviations.size();
         ++anchor) {
        const std::size_t from = anchor - m_half;
        const double sum = sums[from + count] - sums[from];
        const double spread = (squares[from + count] - squares[from] - sum * sum / static_cast<double>(count)) * usualSquares;
        const double products = std::inner_product(usual.begin(), usual.end(), slopes.begin() + static_cast<std::ptrdiff_t>(from), 0.0);
        const double correlation = spread > 0.0 ? products / std::sqrt(spread) : 0.0;
        if (!best || correlation > best->correlation)
            best = Laid{anchor, correlation};
    }
    return best;
}

void QrsTemplate::Learn(const std::vector<double>& deviations, std::size_t anchor)
{
    ++m_learnt;
    const double weight = 1.0 / static_cast<double>(std::min(m_learnt, kBeatsAveraged));
    for (std::size_t i = 0; i < m_shape.size(); ++i)
        m_shape[i] += weight * (deviations[anchor - m_half + i] - m_shape[i]);
    const std::size_t largest = LargestExtreme();
    // While the mean is of its first few beats, the largest; after that, the
    // deflection timed so far, followed to its extreme as the shape changes,
    // unless another is clearly taller.
    std::size_t timed = largest;
    if (m_learnt > kBeatsAveraged) {
        timed = ExtremeFrom(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_half) + m_timedAt));
        if (std::fabs(m_shape[largest]) >= kTallerToChange * std::fabs(m_shape[timed]))
            timed = largest;
    }
    m_timedAt = static_cast<std::ptrdiff_t>(timed) - static_cast<std::ptrdiff_t>(m_half);
}

// The largest of the shape's turning points, up or down; its middle when it
// has none. An end of the shape is not one: a deflection that goes on past
// it (a broad S wave) has its extreme outside.
std::size_t QrsTemplate::LargestExtreme() const
{
    std::optional<std::size_t> largest;
    for (std::size_t i = 1; i + 1 < m_shape.size(); ++i) {
        const double size = std::fabs(m_shape[i]);
        if (size >= std::fabs(m_shape[i - 1]) && size >= std::fabs(m_shape[i + 1]) &&
            (!largest || size > std::fabs(m_shape[*largest])))
            largest = i;
    }
    return largest.value_or(m_half);
}

// The extreme of the deflection `i` lies on, climbed to from `i`.
std::size_t QrsTemplate::ExtremeFrom(std::size_t i) const
{
    auto taller = [this](std::size_t to, std::size_t from) {
        return std::fabs(m_shape[to]) > std::fabs(m_shape[from]) && (m_shape[to] < 0.0) == (m_shape[from] < 0.0);
    };
    while (i > 1 && taller(i - 1, i))
        --i;
    while (i + 2 < m_shape.size() && taller(i + 1, i))
        ++i;
    return i;
}
