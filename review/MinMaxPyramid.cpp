#include "MinMaxPyramid.h"

#include <algorithm>
#include <cmath>

MinMaxPyramid::MinMaxPyramid(const std::vector<std::uint16_t>& samples) : m_samples(samples)
{
    std::vector<Block> level(samples.size() / kBlock);
    for (std::size_t b = 0; b < level.size(); ++b) {
        const auto first = samples.begin() + static_cast<std::ptrdiff_t>(b * kBlock);
        const auto [least, greatest] = std::minmax_element(first, first + kBlock);
        level[b] = {*least, *greatest};
    }
    while (!level.empty()) {
        std::vector<Block> above((level.size() + 1) / 2);
        for (std::size_t b = 0; b < above.size(); ++b) {
            const Block& left = level[2 * b];
            const Block& right = 2 * b + 1 < level.size() ? level[2 * b + 1] : left;
            above[b] = {std::min(left.least, right.least), std::max(left.greatest, right.greatest)};
        }
        const bool top = level.size() == 1;
        m_levels.push_back(std::move(level));
        if (top)
            break;
        level = std::move(above);
    }
}

SampleRange MinMaxPyramid::Of(std::size_t from, std::size_t to) const
{
    to = std::min(to, m_samples.size());
    SampleRange range;
    // The samples before the first whole block and after the last one.
    for (; from < to && from % kBlock != 0; ++from)
        range.Take(m_samples[from]);
    for (; to > from && to % kBlock != 0; --to)
        range.Take(m_samples[to - 1]);
    // Whole blocks from..to-1 of each level: the odd one at either end
    // taken here, the pairs between them one level up.
    std::size_t first = from / kBlock, end = to / kBlock;
    for (std::size_t level = 0; first < end; ++level) {
        const std::vector<Block>& blocks = m_levels[level];
        if (first % 2 != 0) {
            range.Take(blocks[first].least);
            range.Take(blocks[first].greatest);
            ++first;
        }
        if (end % 2 != 0) {
            range.Take(blocks[end - 1].least);
            range.Take(blocks[end - 1].greatest);
            --end;
        }
        first /= 2;
        end /= 2;
    }
    return range;
}

void MinMaxPyramid::Columns(double from, double to, int columns, std::vector<SampleRange>* ranges) const
{
    ranges->assign(static_cast<std::size_t>(std::max(columns, 0)), SampleRange());
    const double width = (to - from) / columns;
    const double samples = static_cast<double>(m_samples.size());
    for (int c = 0; c < columns; ++c) {
        const double left = std::clamp(from + c * width, 0.0, samples);
        const double right = std::clamp(from + (c + 1) * width, 0.0, samples);
        if (right <= left)
            continue;
        (*ranges)[static_cast<std::size_t>(c)] =
            Of(static_cast<std::size_t>(std::floor(left)), static_cast<std::size_t>(std::ceil(right)));
    }
}
