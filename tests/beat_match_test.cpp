// Where two QRS detectors disagree, the beats themselves tell which one is
// wrong: a QRS one missed is like the beats both found, a T wave or noise
// one took for a QRS is not.
#include "BeatMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kInterval = 100; // values a beat, one a block
constexpr std::size_t kBeats = 10;

// A stretch of `kBeats` beats: a narrow QRS at each R peak (at 30 + k x
// kInterval) and a wide, low T wave 35 values after it, with a little
// noise.
std::vector<double> Beats()
{
    std::mt19937 random(7);
    std::normal_distribution<double> gauss(0.0, 0.5);
    std::vector<double> values(kBeats * kInterval + 60);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double t = std::fmod(static_cast<double>(i) + kInterval - 30.0, kInterval);
        auto wave = [&](double at, double height, double width) {
            const double d = (t - at) / width;
            return height * std::exp(-0.5 * d * d);
        };
        values[i] = wave(0, 100, 2) + wave(kInterval, 100, 2) + wave(35, 40, 8) + gauss(random);
    }
    return values;
}

std::vector<std::size_t> RPeaks()
{
    std::vector<std::size_t> beats;
    for (std::size_t k = 0; k < kBeats; ++k)
        beats.push_back(30 + k * kInterval);
    return beats;
}

// Every other beat's T wave as well.
std::vector<std::size_t> WithTWaves(std::vector<std::size_t> beats)
{
    for (std::size_t k = 0; k < kBeats; k += 2)
        beats.push_back(30 + k * kInterval + 35);
    std::sort(beats.begin(), beats.end());
    return beats;
}

// Each beat marked `by` values later.
std::vector<std::size_t> Later(std::vector<std::size_t> beats, std::size_t by)
{
    for (std::size_t& beat : beats)
        beat += by;
    return beats;
}

// Every third beat left out.
std::vector<std::size_t> Missing(const std::vector<std::size_t>& beats)
{
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < beats.size(); ++k)
        if (k % 3 != 1)
            kept.push_back(beats[k]);
    return kept;
}

TEST(BeatMatch, TheBeatsTellWhichDetectorIsWrong)
{
    struct Case {
        const char* what;
        std::vector<std::size_t> first, second;
        Blame blame;
    };
    const Case cases[] = {
        {"the second took T waves", RPeaks(), WithTWaves(RPeaks()), Blame::Second},
        {"the second missed QRS complexes", RPeaks(), Missing(RPeaks()), Blame::Second},
        {"the first took T waves", WithTWaves(RPeaks()), RPeaks(), Blame::First},
        {"the first missed QRS complexes", Missing(RPeaks()), RPeaks(), Blame::First},
        {"the first missed QRS complexes the second marks later", Missing(RPeaks()), Later(RPeaks(), 4),
         Blame::First},
        {"both missed QRS complexes, the first took T waves", WithTWaves(Missing(RPeaks())), Missing(RPeaks()),
         Blame::First},
        {"one missed, the other took T waves", Missing(RPeaks()), WithTWaves(RPeaks()), Blame::Unclear},
        {"too few agreed on", {30, 130}, {30, 130, 230, 330, 430}, Blame::Unclear},
    };
    for (const Case& c : cases) {
        const std::vector<double> values = Beats();
        const BeatShapes shapes(values, 0, 1, 20);
        const BeatMatch match = MatchBeats(c.first, c.second, 0, values.size(), 10);
        EXPECT_EQ(BlameOf(match, shapes, 5), c.blame) << c.what;
    }
}

} // namespace
