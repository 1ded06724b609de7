// Which samples show the front end saturated, in two ways:
// - the ECG held at one of the ADC's rails (0 or full scale) for three
//   samples or more in a row. A pacemaker's pulse (0.5 to 2 ms, one or two
//   samples at the board's 480 a second) can reach a rail while the ECG is
//   whole; a saturated front end holds the signal there for the rest of the
//   wave that crossed it;
// - the ECG held flat below the rails, where an amplifier before the ADC
//   saturates and cuts off the waves that cross its limit: five samples or
//   more at one value, the highest (or lowest) of the last 2 s (nothing
//   passes a saturated stage) and a third of their range or more from
//   their mean (a wave's tip, not where the signal rests), that the wave
//   ran into steeply and leaves as steeply the other way (on either side
//   three samples moving one way, the step next to the last one 3 counts
//   or more), and held again at that very value within 5 s, as a saturated
//   stage holds every wave that crosses its limit. A wave's own top slows
//   down to hold a value: to hold one for five samples its bend must be
//   under half a count a sample squared, and three samples out it moves by
//   under 2 counts a sample (a T wave's top comes at a count a sample, a
//   slow sine's in steps of a count a few samples long). So a wave that
//   comes to a saturated level slowly (a triangle at 1.7 counts a sample)
//   is not told. A broad R wave can still have a top that flat (records of
//   bundle branch block, resampled from 360 a second), but not twice at
//   one value. The simulated board's square wave jumps to its top in one
//   sample; a synthetic ECG's flat baseline between waves that start and
//   end with a kink (ANSI/AAMI EC13's test waveforms) is where the signal
//   rests.
// The rules count samples at the board's rate.
#ifndef ANALYSIS_CLIPPEDSAMPLES_H
#define ANALYSIS_CLIPPEDSAMPLES_H

#include <array>
#include <cstddef>
#include <functional>
#include <limits>

constexpr std::size_t kLeastClippedRun = 3;
constexpr std::size_t kLeastFlatRun = 5;
constexpr int kSteepStep = 3; // counts a sample
constexpr std::size_t kRangeSamples = 960;   // 2 s at 480 a second
constexpr std::size_t kRepeatSamples = 2400; // 5 s

class ClippedSamples {
public:
    // The next samples: `clipped` is told the index (from the first sample
    // added) of each clipped one, once its run is long enough; a flat top's
    // once the wave has left it (three samples after it) and it is held
    // again (the first flat top then too).
    void Add(const int* samples, std::size_t count, const std::function<void(std::size_t)>& clipped);
    // The value that the samples being told are held at: a rail, or the
    // level of a flat top.
    int HeldAt() const { return m_heldAt; }

private:
    using Told = std::function<void(std::size_t)>;
    struct Run {
        int level = 0; // the value times the direction: a bottom is a top turned over
        std::size_t start = 0, length = 0;
    };
    // A flat top (direction +1) or bottom (-1) as it forms.
    struct Plateau {
        Run run;
        bool rampedInto = false;
        std::array<int, 3> after{}; // the samples after it, while the way out is judged
        std::size_t afterSeen = 0;
        Run last;          // the last flat top found,
        bool told = false; // and whether it was told
    };
    void AddToRails(int sample, const Told& clipped);
    struct Block {
        int high = 0, low = 0;
        long long sum = 0;
    };
    // The block just ended kept with the others of the last 2 s.
    void KeepBlock(const Block& block);
    void AddToPlateau(Plateau& plateau, int direction, int sample, const Told& clipped);
    // Whether a flat top at `value` is a wave's tip, a third of the range of
    // the last 2 s or more from their mean, not the level the signal rests at.
    bool Excursion(int value, int direction) const;
    // A flat top whose way out has been seen: told when it is one.
    void Judge(Plateau& plateau, int direction, const Told& clipped);
    void Tell(const Run& run, int direction, const Told& clipped);

    int m_rail = -1;       // the rail of the run the last sample is in, -1 for none
    std::size_t m_run = 0; // its length so far
    std::size_t m_count = 0;
    int m_heldAt = 0;
    std::array<int, 4> m_last{}; // the last samples, sample n at n % 4
    // The highest and lowest sample and the sum of each block of the last
    // 2 s, of them all, and of the block so far.
    static constexpr std::size_t kRangeBlock = 64;
    std::array<Block, kRangeSamples / kRangeBlock> m_blocks{};
    Block m_recent{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0};
    std::size_t m_recentCount = 0;
    Block m_block;
    std::array<Plateau, 2> m_plateaus{}; // the top's, the bottom's
};

#endif // ANALYSIS_CLIPPEDSAMPLES_H
