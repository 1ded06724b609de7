#include "ClippedSamples.h"

#include "BoardLink.h"

#include <algorithm>

// Each sample is looked at here, and handed on only where it may be
// clipped: at a rail, or at the extreme of the last 2 s. The block so far
// is kept in a local meanwhile, and in the member when it is handed on.
void ClippedSamples::Add(const int* samples, std::size_t count, const Told& clipped)
{
    Block block = m_block;
    for (std::size_t i = 0; i < count; ++i, ++m_count) {
        const int sample = samples[i];
        m_last[m_count % m_last.size()] = sample;
        if (m_count % kRangeBlock == 0) {
            KeepBlock(block);
            block = {sample, sample, 0};
        }
        block.high = std::max(block.high, sample);
        block.low = std::min(block.low, sample);
        block.sum += sample;
        const bool rail = sample <= 0 || sample >= kAdcFullScale || m_run > 0;
        const bool top = sample >= m_recent.high || m_plateaus[0].run.length > 0;
        const bool bottom = sample <= m_recent.low || m_plateaus[1].run.length > 0;
        if (!rail && !top && !bottom)
            continue;
        m_block = block;
        if (rail)
            AddToRails(sample, clipped);
        if (top)
            AddToPlateau(m_plateaus[0], 1, sample, clipped);
        if (bottom)
            AddToPlateau(m_plateaus[1], -1, sample, clipped);
    }
    m_block = block;
}

void ClippedSamples::AddToRails(int sample, const Told& clipped)
{
    const int rail = sample <= 0 ? 0 : sample >= kAdcFullScale ? kAdcFullScale : -1;
    m_run = rail >= 0 && rail == m_rail ? m_run + 1 : rail >= 0 ? 1 : 0;
    m_rail = rail;
    if (m_run < kLeastClippedRun)
        return;
    m_heldAt = rail;
    if (m_run == kLeastClippedRun) {
        for (std::size_t k = kLeastClippedRun; k > 0; --k)
            clipped(m_count + 1 - k);
    } else {
        clipped(m_count);
    }
}

void ClippedSamples::KeepBlock(const Block& block)
{
    const std::size_t done = m_count / kRangeBlock;
    if (done == 0)
        return;
    m_blocks[(done - 1) % m_blocks.size()] = block;
    const std::size_t kept = std::min(done, m_blocks.size());
    m_recent = m_blocks[0];
    for (std::size_t k = 1; k < kept; ++k) {
        m_recent.high = std::max(m_recent.high, m_blocks[k].high);
        m_recent.low = std::min(m_recent.low, m_blocks[k].low);
        m_recent.sum += m_blocks[k].sum;
    }
    m_recentCount = kept * kRangeBlock;
}

// Seen from the side it lies on (direction +1 up), a plateau forms at the
// extreme of the last 2 s, and ends when the samples leave it.
void ClippedSamples::AddToPlateau(Plateau& plateau, int direction, int sample, const Told& clipped)
{
    const int level = direction * sample;
    const int extreme = direction > 0 ? std::max(m_recent.high, m_block.high) : -std::min(m_recent.low, m_block.low);
    Run& run = plateau.run;
    if (level >= extreme) {
        if (run.length > 0 && plateau.afterSeen == 0 && level == run.level) {
            ++run.length;
            return;
        }
        int before[3];
        for (std::size_t k = 0; k < 3; ++k)
            before[k] = direction * m_last[(m_count - 1 - k) % m_last.size()];
        run = {level, m_count, 1};
        plateau.rampedInto = before[2] < before[1] && before[1] + kSteepStep <= before[0] && before[0] < level;
        plateau.afterSeen = 0;
        return;
    }
    if (run.length < kLeastFlatRun) {
        run.length = 0;
        return;
    }
    plateau.after[plateau.afterSeen++] = level;
    if (plateau.afterSeen < plateau.after.size())
        return;
    Judge(plateau, direction, clipped);
    run.length = 0;
}

void ClippedSamples::Judge(Plateau& plateau, int direction, const Told& clipped)
{
    const Run& top = plateau.run;
    const std::array<int, 3>& after = plateau.after;
    const bool outOf = top.level > after[0] && after[0] >= after[1] + kSteepStep && after[1] > after[2];
    const int value = direction * top.level;
    if (!plateau.rampedInto || !outOf || value <= 0 || value >= kAdcFullScale || !Excursion(value, direction))
        return;
    const Run& last = plateau.last;
    const bool again =
        last.length > 0 && last.level == top.level && top.start - (last.start + last.length) <= kRepeatSamples;
    if (again && !plateau.told)
        Tell(last, direction, clipped);
    if (again)
        Tell(top, direction, clipped);
    plateau.last = top;
    plateau.told = again;
}

bool ClippedSamples::Excursion(int value, int direction) const
{
    const double mean = static_cast<double>(m_recent.sum + m_block.sum) /
                        static_cast<double>(m_recentCount + m_count % kRangeBlock + 1);
    const int range = std::max(m_recent.high, m_block.high) - std::min(m_recent.low, m_block.low);
    return 3 * direction * (value - mean) >= range;
}

void ClippedSamples::Tell(const Run& run, int direction, const Told& clipped)
{
    m_heldAt = direction * run.level;
    for (std::size_t i = run.start; i < run.start + run.length; ++i)
        clipped(i);
}
