// How far beats can be trusted: the two detectors' agreement in windows,
// and the bundled ECG under the noises of a real bench, made here in the manner
// of the MIT-BIH Noise Stress Test Database: the signal's power taken as
// S = A^2 / 8 from the median QRS peak-to-peak amplitude A, and each noise
// scaled to a signal-to-noise ratio against it. What is printed must be
// right or not be printed: beats found as the reference has them, and a
// heart rate only from the windows whose quality the two detectors vouch
// for.
#include "BundledEcg.h"
#include "EcgReference.h"
#include "Judged.h"
#include "KurtosisIndex.h"
#include "Biquad.h"
#include "BoardLink.h"
#include "BoardWaveform.h"
#include "HeartRate.h"
#include "Levels.h"
#include "RecordingPicture.h"
#include "PcmSample.h"
#include "SignalQuality.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const auto kTolerance = static_cast<std::size_t>(0.150 * kBoardRate);

// A, the median of the QRSs' peak-to-peak, each within 60 ms of its
// reference R peak, in counts.
double QrsAmplitude()
{
    static const double amplitude = [] {
        const std::vector<int>& samples = BundledEcg().samples;
        const auto half = static_cast<std::size_t>(0.060 * kBoardRate);
        std::vector<int> spans;
        for (std::size_t beat : BundledEcg().beats) {
            const auto from = samples.begin() + static_cast<std::ptrdiff_t>(beat > half ? beat - half : 0);
            const auto to =
                samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), beat + half + 1));
            spans.push_back(*std::max_element(from, to) - *std::min_element(from, to));
        }
        std::nth_element(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(spans.size() / 2),
                         spans.end());
        return static_cast<double>(spans[spans.size() / 2]);
    }();
    return amplitude;
}

// The noise's RMS for a signal-to-noise ratio in dB.
double NoiseRms(double snr)
{
    const double signalPower = QrsAmplitude() * QrsAmplitude() / 8.0;
    return std::sqrt(signalPower / std::pow(10.0, snr / 10.0));
}

// The ECG with noise added (one value a sample, in counts), as the board's
// ADC would give it: rounded and held to its range.
std::vector<int> WithNoise(const std::function<double(std::size_t)>& noise)
{
    std::vector<int> samples = BundledEcg().samples;
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::clamp(static_cast<int>(std::lround(samples[i] + noise(i))), 0, kAdcFullScale);
    return samples;
}

// Gaussian noise of an RMS, white or through a band-pass, the same on
// every run.
std::vector<double> GaussianNoise(double rms, double lowCut, double highCut)
{
    std::mt19937 random(20261216);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<double> noise(BundledEcg().samples.size());
    Biquad high(Biquad::Pass::High, lowCut, kBoardRate), low(Biquad::Pass::Low, highCut, kBoardRate);
    for (double& n : noise)
        n = lowCut > 0 ? low(high(gauss(random))) : gauss(random);
    double power = 0.0;
    for (double n : noise)
        power += n * n;
    const double scale = rms / std::sqrt(power / static_cast<double>(noise.size()));
    for (double& n : noise)
        n *= scale;
    return noise;
}

// Muscle noise: Gaussian, band 0.5-100 Hz, where an electromyogram's power lies.
std::vector<int> MuscleNoise(double snr)
{
    const std::vector<double> noise = GaussianNoise(NoiseRms(snr), 0.5, 100.0);
    return WithNoise([&](std::size_t i) { return noise[i]; });
}

// Mains hum as strong as the signal (0 dB).
std::vector<int> Hum(double hertz)
{
    const double amplitude = NoiseRms(0) * std::sqrt(2.0);
    return WithNoise([=](std::size_t i) { return amplitude * std::sin(2 * M_PI * hertz * i / kBoardRate); });
}

// Breathing's wander, two slow waves whose peak-to-peak is twice the QRS's.
std::vector<int> BaselineWander()
{
    const double a = QrsAmplitude() / 2.0;
    return WithNoise([=](std::size_t i) {
        const double t = i / kBoardRate;
        return a * std::sin(2 * M_PI * 0.25 * t) + a * std::sin(2 * M_PI * 0.11 * t + 1.0);
    });
}

// Electrode motion: 1-10 Hz noise in bursts of 2 s, one every 30 s.
std::vector<int> MotionBursts(double snr)
{
    const std::vector<double> noise = GaussianNoise(NoiseRms(snr), 1.0, 10.0);
    return WithNoise([&](std::size_t i) {
        return std::fmod(i / kBoardRate, 30.0) < 2.0 ? noise[i] : 0.0;
    });
}

// A quarter of the gain from sample `from` on.
std::vector<int> QuarterGain(std::size_t from = 0)
{
    const std::vector<int>& ecg = BundledEcg().samples;
    const double mean = LevelsOf(ecg).mean;
    return WithNoise([&](std::size_t i) { return i < from ? 0.0 : (ecg[i] - mean) / 4.0 - (ecg[i] - mean); });
}

struct Stress {
    const char* name;
    std::function<std::vector<int>()> make;
    bool clean; // the detection must stay as good as on the clean ECG
    // The beat errors (missed + false) the detection makes now. A fifth
    // more and two beats are allowed, so that another build's rounding, or
    // a change that costs a beat here for more gained elsewhere, passes,
    // and a regression of more than that fails.
    std::size_t errorsMade;
    std::size_t MostErrors() const { return errorsMade + errorsMade / 5 + 2; }
};

TEST(NoiseStress, BeatsAndHeartRateHoldOrAreNotGiven)
{
    const Stress stresses[] = {
        {"muscle noise at 12 dB", [] { return MuscleNoise(12); }, true, 0},
        {"50 Hz hum", [] { return Hum(50); }, true, 0},
        {"60 Hz hum", [] { return Hum(60); }, true, 0},
        {"baseline wander", BaselineWander, true, 0},
        // Pan and Tompkins' quarter threshold, which halves the beat errors
        // on the MIT-BIH records and lowers them on its noise stress
        // records at 6 dB, lets a few electrode-motion peaks through at 12
        // dB (0 at half the way to the signal peak; 37 against 6 on
        // 119e12): the detection is not that of the clean ECG there.
        {"electrode motion at 12 dB", [] { return MotionBursts(12); }, false, 7},
        {"a quarter of the gain", [] { return QuarterGain(); }, true, 0},
        {"the gain falling to a quarter halfway", [] { return QuarterGain(BundledEcg().samples.size() / 2); }, true,
         1},
        {"muscle noise at 6 dB", [] { return MuscleNoise(6); }, false, 6},
        {"muscle noise at 0 dB", [] { return MuscleNoise(0); }, false, 422},
        {"electrode motion at 6 dB", [] { return MotionBursts(6); }, false, 37},
    };
    const std::vector<std::size_t>& reference = BundledEcg().beats;
    for (const Stress& stress : stresses) {
        const SignalQuality quality = Judged(stress.make(), kBoardRate);
        const std::vector<std::size_t>& beats = quality.Beats();
        const std::size_t matched = Matched(beats, reference, kTolerance);
        const double sensitivity = 100.0 * matched / reference.size();
        const double predictivity = beats.empty() ? 0.0 : 100.0 * matched / beats.size();
        const BeatRuns runs = quality.GoodRuns();
        const double bpm = HeartRateOf(runs, kBoardRate).mean;
        const double truth = HeartRateOf(quality.GoodRuns(reference), kBoardRate).mean;
        // Beat errors: missed and false, of each detector.
        const std::size_t errors = (reference.size() - matched) + (beats.size() - matched);
        const std::vector<std::size_t>& second = quality.LengthTransformBeats();
        const std::size_t secondMatched = Matched(second, reference, kTolerance);
        const std::size_t secondErrors = (reference.size() - secondMatched) + (second.size() - secondMatched);
        std::printf("%-38s Se %6.2f %%, +P %6.2f %%, beat errors %4zu (length transform %4zu), good windows "
                    "%3zu of %zu, heart rate %5.1f bpm (reference %5.1f)\n",
                    stress.name, sensitivity, predictivity, errors, secondErrors, quality.GoodWindows(),
                    quality.Windows().size(), bpm, truth);
        EXPECT_LE(errors, stress.MostErrors()) << stress.name << ": " << stress.errorsMade << " made before";
        if (stress.clean) {
            EXPECT_GE(sensitivity, 99.5) << stress.name;
            EXPECT_GE(predictivity, 99.5) << stress.name;
            EXPECT_GT(quality.GoodWindows(), 0u) << stress.name;
            EXPECT_NEAR(bpm, truth, 1.0) << stress.name;
        } else if (quality.GoodWindows() > 0) {
            EXPECT_NEAR(bpm, truth, 2.0) << stress.name;
            EXPECT_NEAR(bpm, HeartRateOf(OneRun(reference), kBoardRate).mean, 5.0) << stress.name;
        }
    }
}

// When the gain falls to a quarter, both detectors lower their thresholds
// within a few beats instead of taking the smaller QRSs for noise from then
// on (each missed every beat after the fall before), and the quality holds.
TEST(NoiseStress, BothDetectorsFindTheQrsAgainAfterTheGainFalls)
{
    const std::vector<std::size_t>& reference = BundledEcg().beats;
    const SignalQuality quality = Judged(QuarterGain(BundledEcg().samples.size() / 2), kBoardRate);
    for (const std::vector<std::size_t>* beats : {&quality.Beats(), &quality.LengthTransformBeats()}) {
        const std::size_t matched = Matched(*beats, reference, kTolerance);
        EXPECT_LE(reference.size() - matched + beats->size() - matched, 6u);
    }
    EXPECT_EQ(quality.GoodWindows(), quality.Windows().size());
}

TEST(SignalQuality, AgreementCountsEachBeatOnceAndMatchesWithin150Ms)
{
    const std::size_t tolerance = kTolerance; // 72 samples
    struct Case {
        const char* what;
        std::vector<std::size_t> first, second;
        std::size_t from, to;
        double agreement;
    };
    const Case cases[] = {
        {"the same beats", {100, 500, 900}, {100, 500, 900}, 0, 1000, 1.0},
        {"each within the tolerance", {100, 500, 900}, {172, 428, 900}, 0, 1000, 1.0},
        {"one just beyond it", {100, 500, 900}, {173, 500, 900}, 0, 1000, 2.0 / 4.0},
        {"one beat more in the first", {100, 300, 500, 900}, {100, 500, 900}, 0, 1000, 3.0 / 4.0},
        {"one beat more in the second", {100, 500}, {100, 300, 500}, 0, 1000, 2.0 / 3.0},
        {"a partner across the window's end", {990}, {1040}, 0, 1000, 1.0},
        {"a partner across its start, from the next window", {1010}, {960}, 1000, 2000, 1.0},
        {"one partner for two beats", {100, 110}, {105}, 0, 1000, 1.0 / 2.0},
        {"no beats at all", {}, {}, 0, 1000, 0.0},
        {"beats of one only", {100, 500}, {}, 0, 1000, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(BeatAgreement(c.first, c.second, c.from, c.to, tolerance), c.agreement) << c.what;
}

TEST(SignalQuality, WindowsAreTenSecondsAndAShortEndJoinsTheLast)
{
    struct Case {
        double seconds;
        std::vector<double> ends; // each window's end, in seconds
    };
    const Case cases[] = {
        {3, {3}}, {10, {10}}, {14, {14}}, {15, {10, 15}}, {25, {10, 20, 25}}, {24.5, {10, 24.5}},
    };
    const std::vector<int>& ecg = BundledEcg().samples;
    for (const Case& c : cases) {
        const std::vector<int> samples(ecg.begin(), ecg.begin() + static_cast<std::ptrdiff_t>(c.seconds * kBoardRate));
        const SignalQuality quality = Judged(samples, kBoardRate);
        std::vector<double> ends;
        for (const QualityWindow& window : quality.Windows())
            ends.push_back(window.to / kBoardRate);
        EXPECT_EQ(ends, c.ends) << c.seconds << " s";
        EXPECT_EQ(quality.Windows().front().from, 0u);
    }
}

TEST(SignalQuality, TheWindowsDoNotDependOnTheBlocksTheRecordingComesIn)
{
    const std::vector<int> samples = MuscleNoise(6);
    const SignalQuality whole = Judged(samples, kBoardRate);
    for (std::size_t block : {1u, 479u, 4800u, 65536u}) {
        SignalQuality quality(kBoardRate);
        std::size_t judgedBeforeTheEnd = 0;
        for (std::size_t i = 0; i < samples.size(); i += block) {
            quality.Add(samples.data() + i, std::min(block, samples.size() - i));
            // A window once judged stays as it was judged.
            ASSERT_LE(quality.Windows().size(), whole.Windows().size());
            for (std::size_t k = 0; k < quality.Windows().size(); ++k) {
                const QualityWindow &now = quality.Windows()[k], &then = whole.Windows()[k];
                ASSERT_EQ(now.agreement, then.agreement) << block << ", " << k;
                ASSERT_EQ(now.peaks.kurtosis, then.peaks.kurtosis) << block << ", " << k;
                ASSERT_EQ(now.Judged(), then.Judged()) << block << ", " << k;
            }
            judgedBeforeTheEnd = quality.Windows().size();
        }
        quality.Finish();
        EXPECT_EQ(quality.Beats(), whole.Beats()) << block;
        EXPECT_EQ(quality.LengthTransformBeats(), whole.LengthTransformBeats()) << block;
        EXPECT_EQ(quality.Windows().size(), whole.Windows().size()) << block;
        // The windows are judged as the samples come, not all at the end.
        EXPECT_GE(judgedBeforeTheEnd + 8, whole.Windows().size()) << block;
    }
}

TEST(SignalQuality, TheLengthTransformFindsTheMitBihBeats)
{
    const SignalQuality quality = Judged(BundledEcg().samples, kBoardRate);
    const std::vector<std::size_t>& beats = quality.LengthTransformBeats();
    const std::size_t matched = Matched(beats, BundledEcg().beats, kTolerance);
    EXPECT_GE(100.0 * matched / BundledEcg().beats.size(), 99.5);
    EXPECT_GE(100.0 * matched / beats.size(), 99.5);
    EXPECT_EQ(quality.GoodWindows(), quality.Windows().size());
}

// The ECG with its middle third drowned in noise: the tool says how many
// windows it trusted, gives the rate of the rest, marks each beat's
// quality in the CSV and shades the drowned windows in the picture; with
// every window drowned it gives no rate at all.
TEST(AnalyzeCommand, TellsTheQualityAndGivesNoRateFromPoorWindows)
{
    const std::vector<int>& ecg = BundledEcg().samples;
    const std::vector<int> drowned = MuscleNoise(-6);
    std::vector<int> mixed = ecg;
    const std::size_t third = ecg.size() / 3;
    std::copy(drowned.begin() + static_cast<std::ptrdiff_t>(third),
              drowned.begin() + static_cast<std::ptrdiff_t>(2 * third), mixed.begin() + static_cast<std::ptrdiff_t>(third));
    const std::string mixedFile = TemporaryFile(PcmFileBytes(mixed));
    const std::string drownedFile = TemporaryFile(PcmFileBytes(drowned));
    const std::string csv = TemporaryFile({}), png = TemporaryFile({});

    const ToolResult all = RunTool(PENNANT_ANALYZE_PATH, {drownedFile});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("signal quality: good in 0 of 90 windows of 10 s"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("\nheart rate: not measurable: signal quality poor in all 90 windows\n"),
              std::string::npos)
        << all.out;
    EXPECT_EQ(all.out.find("heart-rate variability"), std::string::npos) << all.out;

    const ToolResult part = RunTool(PENNANT_ANALYZE_PATH, {"--beats", csv, "--png", png, mixedFile});
    EXPECT_EQ(part.status, 0) << part.err;
    EXPECT_NE(part.out.find("signal quality: good in 60 of 90 windows of 10 s"), std::string::npos) << part.out;
    const double truth = HeartRateOf(OneRun(BundledEcg().beats), kBoardRate).mean;
    const std::size_t at = part.out.find("heart rate: ");
    ASSERT_NE(at, std::string::npos) << part.out;
    EXPECT_NEAR(std::stod(part.out.substr(at + 12)), truth, 2.0) << part.out;

    // Each beat's quality is its window's: poor in the middle third only.
    std::ifstream beats(csv);
    std::string line;
    std::getline(beats, line);
    std::size_t poor = 0, misplaced = 0;
    while (std::getline(beats, line)) {
        const std::size_t index = std::stoul(line);
        const bool inMiddle = index >= third && index < 2 * third;
        const bool isPoor = std::stod(line.substr(line.rfind(',') + 1)) < kGoodAgreement;
        poor += isPoor ? 1 : 0;
        misplaced += isPoor != inMiddle ? 1 : 0;
    }
    EXPECT_GT(poor, 0u);
    EXPECT_EQ(misplaced, 0u);

    // The shade lies behind the middle third, not the rest.
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const int width = cairo_image_surface_get_width(picture);
    PictureSettings settings;
    const int row = LayoutOf(settings).MarkRow() + 10; // under the beat marks, where the trace rarely is
    auto pixel = [&](double share) {
        const int x = static_cast<int>(80 + share * (width - 100));
        return *reinterpret_cast<const std::uint32_t*>(data + row * stride + 4 * x) & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(0.5), 0xFFE6C7u);
    EXPECT_EQ(pixel(0.1), 0xFFFFFFu);
    EXPECT_EQ(pixel(0.9), 0xFFFFFFu);
    cairo_surface_destroy(picture);
    for (const std::string& file : {mixedFile, drownedFile, csv, png})
        std::remove(file.c_str());
}

// The rate is given only from good signal over half the recording or over
// 5 minutes, with how much there was; the variability only from 5 minutes
// of normal-to-normal intervals.
TEST(AnalyzeCommand, TheRateNeedsEnoughGoodSignalAndTheVariabilityFiveMinutes)
{
    const std::vector<int>& ecg = BundledEcg().samples;
    const std::vector<int> drowned = MuscleNoise(-6);
    struct Case {
        const char* what;
        std::size_t cleanSeconds, seconds; // the clean start, of the whole
        const char* rate;                  // what the heart-rate line says after "heart rate: "
        const char* variability;           // the same for its line; "" for none
    };
    const Case cases[] = {
        {"2 of 10 min clean", 120, 600, "not measurable: good signal in 2 min of 10 min\n", ""},
        {"4 of 6 min clean", 240, 360, " bpm (10-beat windows: ",
         "not given: 3 min 5"},
        {"6 of 15 min clean", 360, 900, " from 6 min of good signal of 15 min\n", "SDNN "},
        {"1 min, all clean", 60, 60, " from 1 min of good signal of 1 min\n",
         "not given: 57 s of normal-to-normal intervals, 5 min needed\n"},
    };
    for (const Case& c : cases) {
        std::vector<int> mixed(drowned.begin(), drowned.begin() + static_cast<std::ptrdiff_t>(c.seconds * kBoardRate));
        std::copy(ecg.begin(), ecg.begin() + static_cast<std::ptrdiff_t>(c.cleanSeconds * kBoardRate), mixed.begin());
        const std::string file = TemporaryFile(PcmFileBytes(mixed));
        const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {file});
        std::remove(file.c_str());
        EXPECT_EQ(run.status, 0) << run.err;
        const std::size_t rate = run.out.find("\nheart rate: ");
        ASSERT_NE(rate, std::string::npos) << c.what << "\n" << run.out;
        EXPECT_NE(run.out.find(c.rate, rate), std::string::npos) << c.what << "\n" << run.out;
        const std::size_t variability = run.out.find("heart-rate variability: ");
        if (*c.variability == '\0') {
            EXPECT_EQ(variability, std::string::npos) << c.what << "\n" << run.out;
        } else {
            EXPECT_EQ(run.out.find(c.variability, variability), variability + 24) << c.what << "\n" << run.out;
        }
    }
}

// The kurtosis of what is left without the baseline, above 12 Hz: a known
// figure for shapes whose distribution is known there, and nothing left of
// a square wave or a ramp, whose steps and slopes the baseline keeps.
TEST(KurtosisIndex, KnownShapesGiveTheirKurtosisAndStepsLeaveNothing)
{
    std::mt19937 random(7);
    std::normal_distribution<double> gauss(512.0, 100.0);
    struct Case {
        const char* what;
        std::function<int(std::size_t)> sample;
        double kurtosis, within; // 0 and 0 for nothing left
    };
    const Case cases[] = {
        {"a 10 Hz sine", [](std::size_t i) { return static_cast<int>(std::lround(512 + 400 * std::sin(2 * M_PI * 10 * i / kBoardRate))); }, 1.5, 0.05},
        {"Gaussian noise", [&](std::size_t) { return static_cast<int>(std::lround(gauss(random))); }, 3.0, 0.5},
        {"a 1 Hz square", [](std::size_t i) { return (i / 240) % 2 == 0 ? 900 : 100; }, 0.0, 0.0},
        {"a ramp", [](std::size_t i) { return static_cast<int>(i / 10); }, 0.0, 0.0},
        {"a flat line", [](std::size_t) { return 512; }, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        std::vector<int> samples(10 * kBoardSecond);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = c.sample(i);
        KurtosisIndex index(kBoardRate);
        index.Add(samples.data(), samples.size());
        std::vector<double> left;
        std::size_t leftFrom = 0;
        const Peakedness peaks = index.Of(0, samples.size(), &left, &leftFrom);
        if (c.within == 0.0) {
            EXPECT_LT(peaks.spread, kLeastSpread) << c.what;
        } else {
            EXPECT_GT(peaks.spread, 10.0) << c.what;
            EXPECT_NEAR(peaks.kurtosis, c.kurtosis, c.within) << c.what;
        }
    }
    // The bundled ECG, with its baseline wandering or not, is well above 4.
    for (const std::vector<int>& ecg : {BundledEcg().samples, BaselineWander()}) {
        KurtosisIndex index(kBoardRate);
        index.Add(ecg.data(), ecg.size());
        std::vector<double> left;
        std::size_t leftFrom = 0;
        for (std::size_t from = 0; from + 4800 <= ecg.size(); from += 4800)
            ASSERT_GT(index.Of(from, from + 4800, &left, &leftFrom).kurtosis, 2 * kEcgKurtosis) << from;
    }
}

// A minute of a signal, one value a sample.
std::vector<int> Minute(const std::function<int(std::size_t)>& sample)
{
    std::vector<int> samples(60 * kBoardSecond);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = sample(i);
    return samples;
}

std::vector<int> BoardWave(WaveShape shape, double frequency)
{
    WaveSettings settings;
    settings.shape = shape;
    settings.frequency = frequency;
    return Minute([&](std::size_t i) { return WaveSample(settings, static_cast<long long>(i)); });
}

// What has no heartbeat gives no heart rate, and says why; the board's
// ECG-like wave gives its own.
TEST(AnalyzeCommand, ASignalWithoutHeartbeatsGivesNoHeartRate)
{
    std::mt19937 random(11);
    std::normal_distribution<double> gauss(512.0, 100.0);
    struct Case {
        const char* what;
        std::vector<int> samples;
        const char* rate; // what follows "heart rate: "
        const char* poor; // what follows "poor windows: "; "" for no such line
    };
    const char* const kNotEcgLike = "not ECG-like (beats not shaped as QRS complexes, or kurtosis under 4, less above 150 "
                                    "bpm) in 6\n";
    const Case cases[] = {
        {"the board's 1 Hz square", BoardWave(WaveShape::Square, 1),
         "not measurable: signal quality poor in all 6 windows\n", kNotEcgLike},
        {"a 2 Hz square of 20 % duty", Minute([](std::size_t i) { return i % 240 < 48 ? 912 : 112; }),
         "not measurable: signal quality poor in all 6 windows\n", kNotEcgLike},
        {"the board's 1.2 Hz sine", BoardWave(WaveShape::Sine, 1.2),
         "not measurable: signal quality poor in all 6 windows\n", kNotEcgLike},
        {"the board's 0.5 Hz triangle", BoardWave(WaveShape::Triangle, 0.5),
         "not measurable: signal quality poor in all 6 windows\n", kNotEcgLike},
        {"a flat line", Minute([](std::size_t) { return 512; }), "not measurable: no QRS found\n",
         "no QRS found in 6\n"},
        {"white noise", Minute([&](std::size_t) { return std::clamp(static_cast<int>(gauss(random)), 0, 1023); }),
         "not measurable: signal quality poor in all 6 windows\n", kNotEcgLike},
        {"a lead railing at 0.7 Hz",
         Minute([](std::size_t i) { return std::fmod(i * 0.7 / kBoardRate, 1) < 0.5 ? 1023 : 0; }),
         "not measurable: signal quality poor in all 6 windows\n", "clipped in 6\n"},
        {"the board's ECG-like wave at 72 bpm", BoardWave(WaveShape::Ecg, 1.2), "72.0 bpm", ""},
    };
    for (const Case& c : cases) {
        const std::string file = TemporaryFile(PcmFileBytes(c.samples));
        const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {file});
        std::remove(file.c_str());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("\nheart rate: ") + c.rate), std::string::npos) << c.what << "\n" << run.out;
        const std::size_t poor = run.out.find("\npoor windows: ");
        if (*c.poor == '\0') {
            EXPECT_EQ(poor, std::string::npos) << c.what << "\n" << run.out;
        } else {
            EXPECT_EQ(run.out.find(c.poor, poor), poor + 15) << c.what << "\n" << run.out;
        }
        if (std::string(c.rate).find("not measurable") == 0) {
            EXPECT_EQ(run.out.find("heart-rate variability"), std::string::npos) << c.what << "\n" << run.out;
        }
    }
}

} // namespace
