// The two QRS detectors, Pan-Tompkins and the length transform, on ECGs
// whose every QRS is known: T waves as tall as the QRS and close behind
// it, QRS complexes that alternate in height, pacemaker spikes at the
// ADC's rail before paced complexes. Only the QRS complexes are beats.
#include "BeatDetector.h"
#include "Biquad.h"
#include "BundledEcg.h"
#include "LengthTransformDetector.h"
#include "SyntheticEcg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kSeconds = 60.0;
const auto kTolerance = static_cast<std::size_t>(0.150 * kBoardRate);

enum Wave { P, Q, R, S, T };

constexpr double kNarrowQrsSigma = 0.008; // s

// Beats at a steady rate. Before its first R wave the model draws the end
// of the beat before, its QRS too at a fast rate, which no reference beat
// marks: the recording starts half an interval before the first.
SyntheticEcg Steady(double bpm, const std::function<SyntheticBeat(std::size_t)>& beat)
{
    std::vector<SyntheticBeat> beats;
    for (double t = 0; t < kSeconds; t += 60.0 / bpm)
        beats.push_back(beat(beats.size()));
    SyntheticEcg ecg = MakeEcg(beats, kBoardRate, kCountsPerMv);
    const auto half = static_cast<std::size_t>(std::lround(30.0 / bpm * kBoardRate));
    const std::size_t start = ecg.beats.front() > half ? ecg.beats.front() - half : 0;
    ecg.samples.erase(ecg.samples.begin(), ecg.samples.begin() + static_cast<std::ptrdiff_t>(start));
    for (std::size_t& b : ecg.beats)
        b -= start;
    return ecg;
}

SyntheticEcg TallT(double bpm, TWave t, double qrsSigma = kNormalQrsSigma)
{
    return Steady(bpm, [=](std::size_t) { return SyntheticBeat{60.0 / bpm, BeatInTime(60.0 / bpm, t, 1.0, qrsSigma)}; });
}

// Every other QRS `share` as tall as the others.
SyntheticEcg Alternating(double bpm, double share)
{
    const TWave t{0.2, 0.060, 0.30};
    return Steady(bpm, [=](std::size_t k) {
        return SyntheticBeat{60.0 / bpm, BeatInTime(60.0 / bpm, t, k % 2 == 0 ? 1.0 : share)};
    });
}

// A pacemaker's spike of `width` samples at the ADC's rail (1023) `before`
// s ahead of each QRS, which is wide as a paced one is.
SyntheticEcg Paced(double bpm, std::size_t width, double before)
{
    const double interval = 60.0 / bpm;
    const TWave t{-0.3, 0.060, 0.30};
    BeatShape shape = BeatInTime(interval, t, 1.5);
    shape[P].a = 0.0;
    for (Wave w : {Q, R, S}) {
        shape[w].b *= 1.8;
        shape[w].a /= 1.8 * 1.8;
        shape[w].theta *= 1.8;
    }
    SyntheticEcg ecg = Steady(bpm, [=](std::size_t) { return SyntheticBeat{interval, shape}; });
    for (std::size_t beat : ecg.beats) {
        const auto at = beat - static_cast<std::size_t>(std::lround(before * kBoardRate));
        for (std::size_t k = 0; k < width; ++k)
            ecg.samples[at + k] = 1023;
    }
    return ecg;
}

struct Case {
    std::string what;
    SyntheticEcg ecg;
};

std::vector<Case> Cases()
{
    return {
        {"60 bpm, T 0.9 mV, sigma 35 ms, 0.30 s after R", TallT(60, {0.9, 0.035, 0.30})},
        {"40 bpm, T 1.2 mV, sigma 60 ms, 0.45 s after R", TallT(40, {1.2, 0.060, 0.45})},
        {"40 bpm, T 1.2 mV, sigma 35 ms, 0.25 s after R", TallT(40, {1.2, 0.035, 0.25})},
        {"60 bpm, T 1.2 mV, sigma 35 ms, 0.25 s after R", TallT(60, {1.2, 0.035, 0.25})},
        {"60 bpm, T 1.2 mV, sigma 60 ms, 0.35 s after R", TallT(60, {1.2, 0.060, 0.35})},
        {"60 bpm, T 0.5 mV, sigma 35 ms, 0.45 s after R", TallT(60, {0.5, 0.035, 0.45})},
        {"100 bpm, T 1.2 mV, sigma 35 ms, 0.25 s after R", TallT(100, {1.2, 0.035, 0.25})},
        {"100 bpm, T 1.0 mV, sigma 60 ms, 0.30 s after R", TallT(100, {1.0, 0.060, 0.30})},
        {"150 bpm, T 1.2 mV, sigma 35 ms, 0.25 s after R", TallT(150, {1.2, 0.035, 0.25})},
        {"150 bpm, T 0.5 mV, sigma 60 ms, 0.25 s after R", TallT(150, {0.5, 0.060, 0.25})},
        // A narrow QRS loses more to the band-pass than a T wave does.
        {"narrow QRS, 60 bpm, T 0.9 mV, sigma 35 ms, 0.30 s after R", TallT(60, {0.9, 0.035, 0.30}, kNarrowQrsSigma)},
        {"narrow QRS, 40 bpm, T 1.2 mV, sigma 45 ms, 0.45 s after R", TallT(40, {1.2, 0.045, 0.45}, kNarrowQrsSigma)},
        {"narrow QRS, 60 bpm, T 1.2 mV, sigma 35 ms, 0.40 s after R", TallT(60, {1.2, 0.035, 0.40}, kNarrowQrsSigma)},
        {"narrow QRS, 80 bpm, T 1.2 mV, sigma 35 ms, 0.35 s after R", TallT(80, {1.2, 0.035, 0.35}, kNarrowQrsSigma)},
        {"narrow QRS, 100 bpm, T 1.2 mV, sigma 35 ms, 0.25 s after R", TallT(100, {1.2, 0.035, 0.25}, kNarrowQrsSigma)},
        {"narrow QRS, 150 bpm, T 0.9 mV, sigma 35 ms, 0.25 s after R", TallT(150, {0.9, 0.035, 0.25}, kNarrowQrsSigma)},
        {"EC13's tall T, 0.6 mV", Ec13TallTWave(0.6, kSeconds, kBoardRate)},
        {"EC13's tall T, 1.0 mV", Ec13TallTWave(1.0, kSeconds, kBoardRate)},
        {"EC13's tall T, 1.2 mV", Ec13TallTWave(1.2, kSeconds, kBoardRate)},
        {"every other QRS at 0.4 of the others, 75 bpm", Alternating(75, 0.4)},
        {"a one-sample spike at the rail 4 ms before each paced QRS", Paced(70, 1, 0.004)},
        {"a two-sample spike at the rail 6 ms before each paced QRS", Paced(70, 2, 0.006)},
        {"a two-sample spike at the rail 20 ms before each paced QRS", Paced(70, 2, 0.020)},
    };
}

// The beats each matched to a reference beat within 150 ms, in order; the
// reference beats left over and the beats that matched none.
void Compare(const std::vector<std::size_t>& beats, const std::vector<std::size_t>& reference,
             std::vector<std::size_t>* missed, std::vector<std::size_t>* extra)
{
    std::size_t b = 0;
    for (std::size_t r : reference) {
        while (b < beats.size() && beats[b] + kTolerance < r)
            extra->push_back(beats[b++]);
        if (b < beats.size() && beats[b] <= r + kTolerance)
            ++b;
        else
            missed->push_back(r);
    }
    extra->insert(extra->end(), beats.begin() + static_cast<std::ptrdiff_t>(b), beats.end());
}

std::string Seconds(const std::vector<std::size_t>& samples)
{
    std::string text;
    for (std::size_t k = 0; k < samples.size() && k < 5; ++k)
        text += " " + std::to_string(samples[k] / kBoardRate).substr(0, 6);
    return text + (samples.size() > 5 ? " ..." : "");
}

TEST(BeatDetector, FindsEveryQrsAndNothingElse)
{
    for (const Case& c : Cases()) {
        std::vector<std::size_t> missed, extra;
        Compare(DetectBeats(c.ecg.samples, kBoardRate), c.ecg.beats, &missed, &extra);
        EXPECT_TRUE(missed.empty()) << c.what << ": " << missed.size() << " of " << c.ecg.beats.size()
                                    << " missed, at" << Seconds(missed) << " s";
        EXPECT_TRUE(extra.empty()) << c.what << ": " << extra.size() << " extra, at" << Seconds(extra) << " s";
    }
}

// The length transform on the same ECGs. The recording starts inside a
// beat: a T wave there, with no QRS before it to be judged by, may be
// taken for one.
TEST(LengthTransformDetector, FindsEveryQrsAndNothingElse)
{
    for (const Case& c : Cases()) {
        LengthTransformDetector detector(kBoardRate);
        std::vector<std::size_t> beats, missed, extra;
        detector.Add(c.ecg.samples.data(), c.ecg.samples.size(), &beats);
        detector.Finish(&beats);
        Compare(beats, c.ecg.beats, &missed, &extra);
        EXPECT_TRUE(missed.empty()) << c.what << ": " << missed.size() << " of " << c.ecg.beats.size()
                                    << " missed, at" << Seconds(missed) << " s";
        const bool onlyBeforeTheFirst = extra.size() == 1 && extra.front() < c.ecg.beats.front();
        EXPECT_TRUE(extra.empty() || onlyBeforeTheFirst)
            << c.what << ": " << extra.size() << " extra, at" << Seconds(extra) << " s";
    }
}

// A beat's sample is in its QRS, not at a pacemaker's spike before it.
TEST(BeatDetector, APacedBeatLiesInItsQrsNotAtTheSpike)
{
    const SyntheticEcg ecg = Paced(70, 2, 0.020);
    const std::vector<std::size_t> beats = DetectBeats(ecg.samples, kBoardRate);
    ASSERT_EQ(beats.size(), ecg.beats.size());
    const auto spike = static_cast<std::size_t>(std::lround(0.020 * kBoardRate));
    for (std::size_t k = 0; k < beats.size(); ++k)
        EXPECT_GT(beats[k] + spike / 2, ecg.beats[k]) << "beat " << k;
}

// The beats `Detector` finds in `samples` given to it in blocks of `block`
// samples; each beat must lie at or after what it said was settled before.
template <typename Detector>
std::vector<std::size_t> InBlocks(const std::vector<int>& samples, std::size_t block, const std::string& what)
{
    Detector detector(kBoardRate);
    std::vector<std::size_t> beats;
    for (std::size_t at = 0; at < samples.size(); at += block) {
        const std::size_t settled = detector.Settled(), before = beats.size();
        detector.Add(samples.data() + at, std::min(block, samples.size() - at), &beats);
        for (std::size_t b = before; b < beats.size(); ++b)
            EXPECT_GE(beats[b], settled) << what << ", blocks of " << block;
    }
    detector.Finish(&beats);
    return beats;
}

// However the samples come in, each detector's beats are the same, each
// told once and in order, and none before what the detector said was
// settled.
TEST(BeatDetector, TheBeatsDoNotDependOnTheBlocks)
{
    for (const Case& c : Cases()) {
        const std::vector<std::size_t> whole = DetectBeats(c.ecg.samples, kBoardRate);
        const std::vector<std::size_t> second = InBlocks<LengthTransformDetector>(c.ecg.samples, c.ecg.samples.size(), c.what);
        for (std::size_t block : {std::size_t(1), std::size_t(3), std::size_t(480), std::size_t(5000)}) {
            EXPECT_EQ(InBlocks<BeatDetector>(c.ecg.samples, block, c.what), whole) << c.what << ", blocks of " << block;
            EXPECT_EQ(InBlocks<LengthTransformDetector>(c.ecg.samples, block, c.what), second)
                << c.what << ", the length transform in blocks of " << block;
        }
    }
}

// The ECG with muscle noise (Gaussian, 0.5-100 Hz) from `from` s to `to`
// s, `snr` dB under the QRS's power as the MIT-BIH Noise Stress Test
// Database takes it (A^2 / 8 from the peak-to-peak A of the first second),
// rounded and held to the ADC's range.
std::vector<int> WithMuscleNoise(const SyntheticEcg& ecg, double from, double to, double snr)
{
    const auto first = ecg.samples.begin();
    const auto span = std::minmax_element(first, first + static_cast<std::ptrdiff_t>(kBoardRate));
    const double a = *span.second - *span.first;
    const double rms = a / std::sqrt(8.0 * std::pow(10.0, snr / 10.0));
    std::mt19937 random(20261218);
    std::normal_distribution<double> gauss(0.0, 1.0);
    Biquad high(Biquad::Pass::High, 0.5, kBoardRate), low(Biquad::Pass::Low, 100.0, kBoardRate);
    std::vector<double> noise;
    double power = 0.0;
    for (std::size_t i = 0; i < ecg.samples.size(); ++i) {
        noise.push_back(low(high(gauss(random))));
        power += noise.back() * noise.back() / static_cast<double>(ecg.samples.size());
    }
    std::vector<int> samples = ecg.samples;
    for (auto i = static_cast<std::size_t>(from * kBoardRate); i < static_cast<std::size_t>(to * kBoardRate); ++i)
        samples[i] = std::clamp(static_cast<int>(std::lround(samples[i] + noise[i] * rms / std::sqrt(power))), 0, 1023);
    return samples;
}

// Noise stronger than the QRS teaches the thresholds its peaks, and the
// first QRS complexes after it stays under them; when 2 s have passed
// without a beat the thresholds fall and those are searched back, so every
// QRS from the noise's end is found and nothing else is.
TEST(BeatDetector, FindsTheQrsAgainSoonAfterNoiseStrongerThanItStops)
{
    struct Stretch {
        double from, to, snr; // s, s, dB
    };
    const Stretch stretches[] = {{20, 40, -6}, {20, 40, -9}, {20, 40, -12}};
    constexpr double kBpm = 75;
    const SyntheticEcg ecg = TallT(kBpm, {0.3, 0.060, 0.30});
    for (const Stretch& s : stretches) {
        const auto found = static_cast<std::size_t>(s.to * kBoardRate);
        const auto late = [&](std::size_t beat) { return beat >= found; };
        const std::vector<std::size_t> all = DetectBeats(WithMuscleNoise(ecg, s.from, s.to, s.snr), kBoardRate);
        std::vector<std::size_t> beats, reference, missed, extra;
        std::copy_if(all.begin(), all.end(), std::back_inserter(beats), late);
        std::copy_if(ecg.beats.begin(), ecg.beats.end(), std::back_inserter(reference), late);
        Compare(beats, reference, &missed, &extra);
        char what[64];
        std::snprintf(what, sizeof what, "%g dB from %g s to %g s", s.snr, s.from, s.to);
        EXPECT_TRUE(missed.empty()) << what << ": " << missed.size() << " missed, at" << Seconds(missed) << " s";
        EXPECT_TRUE(extra.empty()) << what << ": " << extra.size() << " extra, at" << Seconds(extra) << " s";
    }
}

} // namespace
