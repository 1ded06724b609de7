// The analysis of recordings: a real ECG scored against its reference
// beats, and the simulated board's waves with known answers.
#include "BeatDetector.h"
#include "BeatTrains.h"
#include "BoardWaveform.h"
#include "BundledEcg.h"
#include "Ec57.h"
#include "EcgReference.h"
#include "HeartRateVariability.h"
#include "Judged.h"
#include "PcmSample.h"
#include "PeakRefiner.h"
#include "PtyPair.h"
#include "HeartRate.h"
#include "Levels.h"
#include "RecordingPicture.h"
#include "SignalQuality.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <cairo.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const auto kTolerance = static_cast<std::size_t>(0.150 * kBoardRate);

TEST(Analysis, TheMitBihEcgsBeatsAreFoundAsADetectorIsScored)
{
    const std::vector<int>& samples = BundledEcg().samples;
    const std::vector<std::size_t>& reference = BundledEcg().beats;
    ASSERT_EQ(reference.size(), 1141u);
    const std::vector<std::size_t> detected = DetectBeats(samples, kBoardRate);
    const std::size_t matched = Matched(detected, reference, kTolerance);
    const double sensitivity = 100.0 * matched / reference.size();
    const double predictivity = 100.0 * matched / detected.size();
    const double rate = HeartRateOf(OneRun(detected), kBoardRate).mean;
    const double referenceRate = HeartRateOf(OneRun(reference), kBoardRate).mean;
    std::printf("MIT-BIH 100, 15 min: %zu beats detected, %zu in the reference, %zu matched; "
                "sensitivity %.2f %%, positive predictivity %.2f %%; %.2f beats a minute "
                "(reference %.2f)\n",
                detected.size(), reference.size(), matched, sensitivity, predictivity, rate,
                referenceRate);
    EXPECT_GE(sensitivity, 99.5);
    EXPECT_GE(predictivity, 99.5);
    EXPECT_NEAR(rate, referenceRate, 1.0);
}

// Every output places a beat at its R peak, where the reference labels sit,
// not where the detector's filters found it (10 ms later on this record, 40 to 70 ms on most others).
TEST(Analysis, EachBeatIsAtItsRPeak)
{
    const std::vector<int>& samples = BundledEcg().samples;
    Reference reference;
    reference.beats = BundledEcg().beats;
    const Ec57Score score = Score(Judged(samples, kBoardRate).Beats(), reference, kBoardRate);
    ASSERT_GT(score.matched, 700u) << "the 10 minutes from 5 on";
    EXPECT_LE(std::fabs(score.MedianOffset()), 0.005 * kBoardRate);
    std::vector<double> apart;
    for (double offset : score.offsets)
        apart.push_back(std::fabs(offset));
    std::sort(apart.begin(), apart.end());
    EXPECT_LE(apart[apart.size() * 95 / 100], 0.010 * kBoardRate) << "95 % of the beats within 10 ms";
}

// The detector keeps its state from block to block: however the recording
// comes in, the beats are the same, each told once and in order.
TEST(Analysis, TheBeatsDoNotDependOnTheBlocksTheRecordingComesIn)
{
    const std::vector<int>& samples = BundledEcg().samples;
    const std::vector<std::size_t> whole = DetectBeats(samples, kBoardRate);
    for (const std::size_t block : {std::size_t(1), std::size_t(7), std::size_t(959),
                                    std::size_t(4096), std::size_t(100000)}) {
        BeatDetector detector(kBoardRate);
        std::vector<std::size_t> beats;
        for (std::size_t at = 0; at < samples.size(); at += block) {
            const std::size_t before = beats.size();
            detector.Add(samples.data() + at, std::min(block, samples.size() - at), &beats);
            for (std::size_t b = std::max<std::size_t>(before, 1); b < beats.size(); ++b)
                ASSERT_LT(beats[b - 1], beats[b]) << "block " << block;
        }
        detector.Finish(&beats);
        EXPECT_EQ(beats, whole) << "blocks of " << block;
    }
}

TEST(HeartRateVariability, BeatTrainsGiveTheirKnownFigures)
{
    struct Case {
        const char* what;
        std::vector<int> intervals; // ms
        double sdnn, rmssd, pnn50;
        std::size_t nn, leftOut;
        double sd1, sd2; // the Poincaré plot's spread across and along its line of identity
    };
    // 40 intervals alternating 800 and 900 ms: every difference is 100 ms;
    // the deviations are all 50 ms, so SDNN is 50 * sqrt(40 / 39). Their
    // Poincaré plot is two points, (800, 900) and (900, 800), 100 / sqrt(2)
    // either side of the line of identity and at one place along it.
    std::vector<int> ectopic = Repeated({800}, 20);
    ectopic.insert(ectopic.begin() + 10, {400, 1200}); // early, then the pause after it
    // 40 intervals from 800 ms up by 5 ms: the plot is a line beside the
    // line of identity, all along it (a sample variance of 5^2 n (n + 1) / 12).
    std::vector<int> ramp;
    for (int k = 0; k < 40; ++k)
        ramp.push_back(800 + 5 * k);
    const double rampSdnn = 5 * std::sqrt(40.0 * 41.0 / 12.0);
    const Case cases[] = {
        {"steady", Repeated({800}, 30), 0, 0, 0, 30, 0, 0, 0},
        {"alternating", Repeated({800, 900}, 20), 50 * std::sqrt(40.0 / 39.0), 100, 100, 40, 0, 100 / std::sqrt(2.0),
         0},
        {"below 50 ms apart", Repeated({800, 840}, 20), 20 * std::sqrt(40.0 / 39.0), 40, 0, 40, 0,
         40 / std::sqrt(2.0), 0},
        {"an ectopic beat, its pause and the intervals beside them", ectopic, 0, 0, 0, 18, 4, 0, 0},
        {"a steady ramp", ramp, rampSdnn, 5, 0, 40, 0, 0, std::sqrt(2.0) * rampSdnn},
    };
    for (const Case& c : cases) {
        const HeartRateVariability hrv = HeartRateVariabilityOf({BeatsOfIntervals(c.intervals)}, 1000);
        EXPECT_NEAR(hrv.sdnn, c.sdnn, 1e-9) << c.what;
        EXPECT_NEAR(hrv.rmssd, c.rmssd, 1e-9) << c.what;
        EXPECT_NEAR(hrv.pnn50, c.pnn50, 1e-9) << c.what;
        EXPECT_EQ(hrv.intervals, c.nn) << c.what;
        EXPECT_EQ(hrv.leftOut, c.leftOut) << c.what;
        // Within the sample estimates' corrections (n - 1 for n).
        EXPECT_NEAR(hrv.sd1, c.sd1, 0.02 * c.sd1 + 1e-9) << c.what;
        EXPECT_NEAR(hrv.sd2, c.sd2, 1e-6) << c.what;
    }
    EXPECT_EQ(HeartRateVariabilityOf(BeatRuns{{100, 900}}, 1000).intervals, 0u) << "two beats are too few";
    // At 480 a second, 24 samples are exactly 50 ms, which is not more.
    for (const auto& [apart, pnn50] : {std::pair{24, 0.0}, std::pair{25, 100.0}}) {
        const BeatRuns runs = {BeatsOfIntervals(Repeated({384, 384 + apart}, 20))};
        EXPECT_EQ(HeartRateVariabilityOf(runs, kBoardRate).pnn50, pnn50) << apart << " samples apart";
    }
}

// A QRS's time is its extreme on the lightly filtered ECG, up or down as
// its largest deflection goes, between samples; not the detector's guess.
TEST(PeakRefiner, TimesEachQrsAtItsExtremeBetweenSamples)
{
    struct Case {
        const char* what;
        double centre, height; // of a Gaussian QRS 12 ms wide, in samples and counts
        std::size_t detected;
    };
    const Case cases[] = {
        {"an upright QRS, found late", 240.3, 300, 248},
        {"an upright QRS, found early", 240.7, 300, 231},
        {"an inverted QRS", 240.5, -300, 236},
    };
    for (const Case& c : cases) {
        std::vector<int> samples(kBoardSecond);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double d = (static_cast<double>(i) - c.centre) / (0.012 * kBoardRate);
            samples[i] = static_cast<int>(std::lround(512 + c.height * std::exp(-0.5 * d * d)));
        }
        PeakRefiner refiner(kBoardRate, 480);
        refiner.Add(samples.data(), samples.size());
        EXPECT_NEAR(refiner.Refine(c.detected), c.centre, 0.1) << c.what;
        EXPECT_NE(refiner.Refine(c.detected), std::round(refiner.Refine(c.detected))) << c.what << ": between samples";
    }
    PeakRefiner refiner(kBoardRate, 100);
    const std::vector<int> flat(kBoardSecond, 512);
    refiner.Add(flat.data(), flat.size());
    EXPECT_EQ(refiner.Refine(10), 10.0) << "a beat whose samples are gone stays where it was found";
    EXPECT_EQ(refiner.Refine(479), 479.0) << "so does one at the last sample";
}

// A QRS with two troughs of about one depth, now the one deeper, now the
// other: every beat of that shape is timed at the same trough, so that its
// intervals do not jump by the distance between them, and a beat of
// another shape among them at its own largest deflection.
TEST(PeakRefiner, TimesEveryBeatOfOneShapeAtTheSameDeflection)
{
    constexpr std::size_t kBeats = 30, kApart = 480, kEctopic = 20;
    constexpr double kTroughsApart = 0.036 * kBoardRate;
    std::vector<double> ecg(kBeats * kApart + kApart, 512.0);
    auto wave = [&](double centre, double height, double width) {
        for (std::size_t i = 0; i < ecg.size(); ++i) {
            const double d = (static_cast<double>(i) - centre) / (width * kBoardRate);
            ecg[i] += height * std::exp(-0.5 * d * d);
        }
    };
    for (std::size_t k = 0; k < kBeats; ++k) {
        const double centre = static_cast<double>((k + 1) * kApart);
        if (k == kEctopic) {
            wave(centre, 150, 0.030);
            continue;
        }
        const bool firstDeeper = k % 2 == 0;
        wave(centre - kTroughsApart / 2, firstDeeper ? -50 : -46, 0.008);
        wave(centre, 20, 0.006);
        wave(centre + kTroughsApart / 2, firstDeeper ? -46 : -50, 0.008);
    }
    const std::vector<int> samples(ecg.begin(), ecg.end());
    PeakRefiner refiner(kBoardRate, samples.size());
    refiner.Add(samples.data(), samples.size());
    std::vector<double> times;
    for (std::size_t k = 0; k < kBeats; ++k)
        times.push_back(refiner.Refine((k + 1) * kApart + 20));
    for (std::size_t k = 0; k < kBeats; ++k) {
        if (k != kEctopic) {
            EXPECT_NEAR(times[k], static_cast<double>((k + 1) * kApart) - kTroughsApart / 2, 1.0)
                << "beat " << k << " at the trough the first beat has deeper";
        }
    }
    EXPECT_NEAR(times[kEctopic], static_cast<double>((kEctopic + 1) * kApart), 1.0)
        << "the ectopic beat at its own peak";
}

// The figures of the strict normal-to-normal intervals, worked out here on
// their own from the database's labels: the intervals between two beats
// both labelled N; successive differences between two such intervals that
// follow each other, pNN50's in whole samples.
HeartRateVariability StrictNormalFigures(const BundledRecording& ecg, double rate)
{
    std::vector<std::pair<long long, bool>> beats; // index, labelled N
    for (std::size_t k = 0; k < ecg.beats.size(); ++k)
        beats.emplace_back(static_cast<long long>(ecg.beats[k]), ecg.codes[k] == 'N');
    std::vector<double> kept, differences;
    std::size_t above = 0;
    for (std::size_t i = 1; i < beats.size(); ++i) {
        if (!beats[i].second || !beats[i - 1].second)
            continue;
        const long long interval = beats[i].first - beats[i - 1].first;
        kept.push_back(1000.0 * static_cast<double>(interval) / rate);
        if (i >= 2 && beats[i - 2].second) {
            const long long before = beats[i - 1].first - beats[i - 2].first;
            differences.push_back(1000.0 * static_cast<double>(interval - before) / rate);
            above += static_cast<double>(std::llabs(interval - before)) * 1000.0 > 50.0 * rate ? 1 : 0;
        }
    }
    double mean = 0, squares = 0, successive = 0;
    for (double v : kept)
        mean += v / static_cast<double>(kept.size());
    for (double v : kept)
        squares += (v - mean) * (v - mean);
    for (double d : differences)
        successive += d * d;
    HeartRateVariability hrv;
    hrv.sdnn = std::sqrt(squares / static_cast<double>(kept.size() - 1));
    hrv.rmssd = std::sqrt(successive / static_cast<double>(differences.size()));
    hrv.pnn50 = 100.0 * static_cast<double>(above) / static_cast<double>(differences.size());
    hrv.intervals = kept.size();
    return hrv;
}

// The tool's figures, from the beats it finds and times, against those of
// the labels' strict normal-to-normal intervals (record 100's twelve atrial
// premature beats left out with the intervals around them).
TEST(HeartRateVariability, TheMitBihEcgsFiguresAreTheStrictNormalIntervalsOwn)
{
    const HeartRateVariability strict = StrictNormalFigures(BundledEcg(), kBoardRate);
    const std::vector<int>& samples = BundledEcg().samples;
    const SignalQuality quality = Judged(samples, kBoardRate);
    const HeartRateVariability found = HeartRateVariabilityOf(quality.GoodRuns(), kBoardRate);
    std::printf("MIT-BIH 100, 15 min: SDNN %.2f ms (strict NN %.2f), RMSSD %.2f ms (%.2f), pNN50 "
                "%.2f %% (%.2f); %zu NN intervals (%zu), %zu left out\n",
                found.sdnn, strict.sdnn, found.rmssd, strict.rmssd, found.pnn50, strict.pnn50, found.intervals,
                strict.intervals, found.leftOut);
    EXPECT_NEAR(found.sdnn, strict.sdnn, 0.005 * strict.sdnn);
    EXPECT_NEAR(found.rmssd, strict.rmssd, 0.005 * strict.rmssd);
    EXPECT_NEAR(found.pnn50, strict.pnn50, 0.3);
    EXPECT_NEAR(static_cast<double>(found.intervals), static_cast<double>(strict.intervals), 0.03 * strict.intervals);
}

std::vector<int> Wave(WaveShape shape, double frequency, double amplitude, double seconds)
{
    WaveSettings settings;
    settings.shape = shape;
    settings.frequency = frequency;
    settings.amplitude = amplitude;
    std::vector<int> samples;
    for (long long n = 0; n < static_cast<long long>(seconds * kBoardRate); ++n)
        samples.push_back(WaveSample(settings, n));
    return samples;
}

TEST(Analysis, TheBoardsWavesGiveTheirKnownFigures)
{
    struct Case {
        const char* what;
        std::vector<int> samples;
        int minimum, maximum; // -1: not asked
        double bpm; // 0: no beats; -1: not a heartbeat signal, not asked
    };
    const Case cases[] = {
        {"a 2 Hz sine of 400 counts", Wave(WaveShape::Sine, 2.0, 400, 20), 112, 912, -1},
        {"a 3 Hz triangle of 300 counts", Wave(WaveShape::Triangle, 3.0, 300, 20), 212, 812, -1},
        {"a flat line", Wave(WaveShape::Sine, 2.0, 0, 20), 512, 512, 0},
        {"the ECG-like wave at 72 a minute", Wave(WaveShape::Ecg, 1.2, 400, 60), -1, -1, 72},
        {"the ECG-like wave at 150 a minute", Wave(WaveShape::Ecg, 2.5, 400, 60), -1, -1, 150},
    };
    for (const Case& c : cases) {
        if (c.minimum >= 0) {
            const Levels levels = LevelsOf(c.samples);
            EXPECT_EQ(levels.minimum, c.minimum) << c.what;
            EXPECT_EQ(levels.maximum, c.maximum) << c.what;
        }
        const std::vector<std::size_t> beats = DetectBeats(c.samples, kBoardRate);
        if (c.bpm == 0) {
            EXPECT_TRUE(beats.empty()) << c.what << ": no heartbeats";
        } else if (c.bpm > 0) {
            EXPECT_NEAR(HeartRateOf(OneRun(beats), kBoardRate).mean, c.bpm, 1.0) << c.what;
        }
    }
}

TEST(AnalyzeCommand, TellsTheFiguresAndWritesTheBeats)
{
    const std::string beats = TemporaryFile({});
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH,
                                   {"--beats", beats, kBundledEcgPath});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* line : {"samples: 432000\n", "duration: 900.000 s\n",
                             "minimum: 434 counts, 1.4000 V\n", "maximum: 643 counts, 2.0742 V\n",
                             "peak-to-peak: 209 counts, 0.6742 V\n", "beats: 1141\n",
                             "signal quality: good in 90 of 90 windows of 10 s", "heart rate: 76.1 bpm"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    std::ifstream csv(beats);
    std::string header, first, second;
    std::getline(csv, header);
    std::getline(csv, first);
    std::getline(csv, second);
    EXPECT_EQ(header, "index,seconds,bpm,quality");
    // At the R peaks, where the reference labels are (0.2146 s and 1.0271 s).
    EXPECT_EQ(first.substr(first.find(',')), ",0.2125,,1.00");
    EXPECT_EQ(second.substr(second.find(',')), ",1.0271,73.7,1.00");
    std::remove(beats.c_str());
}

// The sample indices of a beats CSV's rows.
std::vector<std::size_t> BeatsOfCsv(const std::string& path)
{
    std::ifstream csv(path);
    std::vector<std::size_t> beats;
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line))
        beats.push_back(std::stoul(line));
    return beats;
}

// --from and --to make every figure the stretch's: the front end held at
// both ends of the ADC before it is in none of them, and the beats are those of the
// whole recording's run that lie in it, up to its edges.
TEST(AnalyzeCommand, TheStretchGovernsEveryFigure)
{
    std::vector<int> samples = BundledEcg().samples;
    samples.resize(120 * kBoardSecond);
    std::fill_n(samples.begin() + 10 * kBoardSecond, 3, 0);
    std::fill_n(samples.begin() + 10 * kBoardSecond + 3, 3, kAdcFullScale);
    const std::string file = TemporaryFile(PcmFileBytes(samples));
    const std::string wholeBeats = TemporaryFile({}), stretchBeats = TemporaryFile({});
    const ToolResult whole = RunTool(PENNANT_ANALYZE_PATH, {"--beats", wholeBeats, file});
    const ToolResult stretch =
        RunTool(PENNANT_ANALYZE_PATH, {"--from", "60", "--to", "120", "--beats", stretchBeats, file});
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_EQ(stretch.status, 0) << stretch.err;
    EXPECT_NE(whole.out.find("clipped: 6 samples (under 0.1 %) at 0 or 1023 counts\n"), std::string::npos) << whole.out;
    EXPECT_NE(whole.out.find("signal quality: good in 11 of 12 windows"), std::string::npos)
        << "the window held at the ends: " << whole.out;

    const Levels levels = LevelsOf({samples.begin() + 60 * kBoardSecond, samples.end()});
    for (const std::string& line :
         {std::string("stretch: 60.000 s to 120.000 s of 120.000 s\nsamples: 28800\nduration: 60.000 s\n"),
          "minimum: " + std::to_string(levels.minimum) + " counts",
          "maximum: " + std::to_string(levels.maximum) + " counts",
          std::string("signal quality: good in 6 of 6 windows")})
        EXPECT_NE(stretch.out.find(line), std::string::npos) << line << "\n" << stretch.out;
    EXPECT_EQ(stretch.out.find("clipped"), std::string::npos) << stretch.out;

    const std::vector<std::size_t> inStretch = BeatsOfCsv(stretchBeats), all = BeatsOfCsv(wholeBeats);
    EXPECT_NE(stretch.out.find("beats: " + std::to_string(inStretch.size()) + "\n"), std::string::npos);
    ASSERT_FALSE(inStretch.empty());
    EXPECT_GE(inStretch.front(), 60u * kBoardSecond) << "indices of the recording, not of the stretch";
    EXPECT_LT(inStretch.back(), 120u * kBoardSecond);
    // Every beat of the whole run in the stretch is found in it, but for one
    // the detector's start-up may miss at its very beginning.
    std::size_t missed = 0;
    for (std::size_t beat : all) {
        if (beat < 60 * kBoardSecond || beat >= 120 * kBoardSecond)
            continue;
        const bool found = std::any_of(inStretch.begin(), inStretch.end(), [&](std::size_t b) {
            return (b > beat ? b - beat : beat - b) <= 2;
        });
        missed += found ? 0 : 1;
        EXPECT_TRUE(found || beat < 60 * kBoardSecond + kBoardSecond) << "beat at " << beat;
    }
    EXPECT_LE(missed, 1u);
    for (const std::string& path : {file, wholeBeats, stretchBeats})
        std::remove(path.c_str());
}

// A day of the ECG (the bundled 15 minutes, 96 times over) in the address
// space that 15 minutes need: memory does not grow with the length.
TEST(AnalyzeCommand, ADayLongRecordingIsAnalysedInBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
#endif
    const std::vector<unsigned char> ecg = FileBytes(kBundledEcgPath);
    std::vector<unsigned char> day;
    for (int copy = 0; copy < 96; ++copy)
        day.insert(day.end(), ecg.begin(), ecg.end());
    const std::string file = TemporaryFile(day);
    day = {};
    const std::string limit = "--as=" + std::to_string(64 << 20);
    const ToolResult run = RunTool("/usr/bin/prlimit", {limit, PENNANT_ANALYZE_PATH, file});
    std::remove(file.c_str());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("samples: 41472000\nduration: 86400.000 s\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("beats: " + std::to_string(96 * 1141) + "\n"), std::string::npos)
        << run.out;
}

// What the tool shows on a terminal as its standard error while it
// analyses the file, and its exit status.
std::string ShownOnTerminal(const std::string& file, int* status)
{
    PtyPair terminal;
    // Held here too, so that what the tool writes waits in the terminal
    // until it has ended; a mark written there then comes after all of it.
    const int held = open(terminal.DevicePath().c_str(), O_RDWR | O_NOCTTY);
    const pid_t child = fork();
    if (child == 0) {
        const int tty = open(terminal.DevicePath().c_str(), O_RDWR | O_NOCTTY);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(tty, STDERR_FILENO);
        dup2(quiet, STDOUT_FILENO);
        execl(PENNANT_ANALYZE_PATH, PENNANT_ANALYZE_PATH, file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    waitpid(child, status, 0);
    const std::string mark = "\n(the tool has ended)\n";
    (void)!write(held, mark.data(), mark.size());
    std::string shown;
    while (shown.find(mark) == std::string::npos) {
        const std::vector<unsigned char> more = terminal.Receive(1);
        if (more.empty())
            break;
        shown.append(more.begin(), more.end());
    }
    close(held);
    return shown.substr(0, shown.find(mark));
}

// Eight hours of the ECG take more than a moment, even optimised: on a
// terminal the tool says how far it is, and clears the line at the end and
// before an error.
TEST(AnalyzeCommand, ATerminalSeesTheProgressOfLongWork)
{
    const std::vector<unsigned char> ecg = FileBytes(kBundledEcgPath);
    std::vector<unsigned char> hours;
    for (int copy = 0; copy < 32; ++copy)
        hours.insert(hours.end(), ecg.begin(), ecg.end());
    const std::string file = TemporaryFile(hours);
    int status = -1;
    const std::string text = ShownOnTerminal(file, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(text.find("\rpennant-analyze: "), std::string::npos) << text;
    EXPECT_NE(text.find(" of 13824000 samples, "), std::string::npos) << text;
    EXPECT_NE(text.find(" million a second"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 4), "\r\033[K") << "the line is cleared at the end";

    // A value no sample gives, near the end: its line stands on its own.
    hours[hours.size() - 2] = 0x01;
    const std::string spoilt = TemporaryFile(hours);
    const std::string error = ShownOnTerminal(spoilt, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_NE(error.find(" million a second\r\033[Kpennant-analyze: " + spoilt + ": the value "),
              std::string::npos)
        << error;
    std::remove(file.c_str());
    std::remove(spoilt.c_str());
}

// A named pipe that the program would record into: the tool reads it as it
// comes and ends with the figures when the writer closes it.
TEST(AnalyzeCommand, FollowingAPipeEndsWithItsFiguresWhenTheWriterCloses)
{
    char folder[] = "/tmp/wxpennant-follow-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string pipe = std::string(folder) + "/live.pcm";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<unsigned char> ecg = FileBytes(kBundledEcgPath);
    std::thread writer([&] {
        const int fd = open(pipe.c_str(), O_WRONLY);
        // 24 s of the recording in 3 s, as a fast board would send it.
        const std::size_t slice = 2 * kBoardSecond;
        for (std::size_t at = 0; at < 24 * slice; at += slice) {
            (void)!write(fd, ecg.data() + at, slice);
            std::this_thread::sleep_for(std::chrono::milliseconds(125));
        }
        close(fd);
    });
    const ToolResult run =
        RunTool(PENNANT_ANALYZE_PATH, {"--follow", "--png", std::string(folder) + "/live.png", pipe});
    writer.join();
    EXPECT_EQ(run.status, 0) << run.err;
    // A live line came before the figures.
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex("^at [0-9]+\\.[0-9] s: heart rate [^\n]*; peak-to-peak [0-9]+ counts, "
                            "[0-9.]+ V over the last [0-9]+ s\n")))
        << run.out;
    EXPECT_NE(run.out.find("samples: 11520\nduration: 24.000 s\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
    cairo_surface_t* picture =
        cairo_image_surface_create_from_png((std::string(folder) + "/live.png").c_str());
    EXPECT_EQ(cairo_image_surface_get_width(picture), 1600);
    cairo_surface_destroy(picture);
    std::system(("rm -rf " + std::string(folder)).c_str());
}

TEST(AnalyzeCommand, BadInputEndsWithOneClearLine)
{
    const std::string odd = TemporaryFile({0x00, 0x80, 0x40});
    const std::string notSamples = TemporaryFile({0x00, 0x80, 0x41, 0x80});
    const std::string empty = TemporaryFile({});
    const std::string good = TemporaryFile(PcmFileBytes({1, 2, 3}));
    // The table Windows is held to as well (tests/windows/analyze_test.sh).
    const std::map<std::string, std::string> files = {
        {"{odd}", odd}, {"{notSamples}", notSamples}, {"{empty}", empty}, {"{good}", good}};
    auto withFiles = [&](std::string text) {
        for (const auto& [name, path] : files)
            for (std::size_t at; (at = text.find(name)) != std::string::npos;)
                text.replace(at, name.size(), path);
        return text;
    };
    std::ifstream table(PENNANT_TEST_DATA "/analyze_bad_input.tsv");
    std::string line;
    std::size_t cases = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string arguments, says;
        ASSERT_TRUE(std::getline(fields, arguments, '\t') && std::getline(fields, says, '\t')) << line;
        std::vector<std::string> args;
        std::istringstream words(arguments);
        for (std::string word; words >> word;)
            args.push_back(withFiles(word));
        says = withFiles(says);
        const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, args);
        EXPECT_NE(run.status, 0) << says;
        EXPECT_EQ(run.err.rfind("pennant-analyze: " + says, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        ++cases;
    }
    EXPECT_GT(cases, 0u) << "the table was read";
    EXPECT_EQ(RunTool(PENNANT_ANALYZE_PATH, {}).status, 2) << "no file: the usage";
    // One sample is a recording too: its levels, and nothing to find in it.
    const std::string one = TemporaryFile(PcmFileBytes({700}));
    const ToolResult single = RunTool(PENNANT_ANALYZE_PATH, {one});
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_NE(single.out.find("samples: 1\n"), std::string::npos) << single.out;
    EXPECT_NE(single.out.find("peak-to-peak: 0 counts"), std::string::npos) << single.out;
    EXPECT_NE(single.out.find("frequency: none\nspectral peak: none\nbeats: 0\n"), std::string::npos)
        << single.out;
    EXPECT_NE(single.out.find("poor windows: no QRS found in 1\nheart rate: not measurable: no QRS found\n"),
              std::string::npos)
        << single.out;
    std::remove(one.c_str());
    for (const std::string& file : {odd, notSamples, empty, good})
        std::remove(file.c_str());
}

// The picture for a report: a PNG of the asked size, the beats marked in
// red along the top of the plot and nothing red between them.
TEST(AnalyzeCommand, ThePictureMarksTheDetectedBeats)
{
    const std::string png = TemporaryFile({});
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {"--png", png, "--from", "60", "--to", "70", "--size",
                                                          "1200x400", kBundledEcgPath});
    ASSERT_EQ(run.status, 0) << run.err;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(picture), 1200);
    EXPECT_EQ(cairo_image_surface_get_height(picture), 400);

    const std::vector<int>& samples = BundledEcg().samples;
    PictureSettings settings;
    settings.width = 1200;
    settings.height = 400;
    settings.from = 60 * kBoardSecond;
    settings.to = 70 * kBoardSecond;
    const int row = LayoutOf(settings).MarkRow();
    const unsigned char* pixels = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    auto red = [&](int column) {
        const auto* pixel = reinterpret_cast<const std::uint32_t*>(pixels + row * stride) + column;
        return ((*pixel >> 16) & 0xFF) > 180 && ((*pixel >> 8) & 0xFF) < 60 && (*pixel & 0xFF) < 60;
    };
    std::vector<int> marked;
    const SignalQuality stretch = Judged(samples, kBoardRate, settings.from, settings.to);
    for (std::size_t beat : stretch.Beats())
        if (beat >= settings.from && beat < settings.to)
            marked.push_back(ColumnOf(settings, beat));
    ASSERT_GE(marked.size(), 10u) << "about 76 beats a minute";
    for (std::size_t i = 0; i < marked.size(); ++i) {
        EXPECT_TRUE(red(marked[i])) << "beat " << i << " at column " << marked[i];
        if (i > 0) {
            EXPECT_FALSE(red((marked[i - 1] + marked[i]) / 2))
                << "between beats " << i - 1 << " and " << i;
        }
    }
    cairo_surface_destroy(picture);
    std::remove(png.c_str());
}

// A stretch of 20 s or less lies on ECG paper's time grid, under a caption.
TEST(AnalyzeCommand, AShortStretchIsDrawnOnEcgPaperUnderItsCaption)
{
    struct Case {
        double from, to;
        bool paper;
    };
    for (const Case c : {Case{60, 70, true}, Case{60, 80, true}, Case{60, 90, false}}) {
        const std::string png = TemporaryFile({});
        const ToolResult run =
            RunTool(PENNANT_ANALYZE_PATH, {"--png", png, "--from", std::to_string(c.from), "--to",
                                           std::to_string(c.to), "--size", "1200x400", kBundledEcgPath});
        ASSERT_EQ(run.status, 0) << run.err;
        cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
        const unsigned char* pixels = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        PictureSettings settings;
        settings.width = 1200;
        settings.height = 400;
        const PictureLayout area = LayoutOf(settings);
        auto colour = [&](int row, int column) {
            return *reinterpret_cast<const std::uint32_t*>(pixels + row * stride + 4 * column) & 0xFFFFFF;
        };
        // Between the beat marks and the trace's highest point.
        const int row = area.MarkRow() + 8;
        auto column = [&](double t) {
            return static_cast<int>(std::round(area.left + (t - c.from) / (c.to - c.from) * (area.right - area.left)));
        };
        const std::uint32_t major = 0xF59E9E, minor = 0xFFD9D9, white = 0xFFFFFF;
        EXPECT_EQ(colour(row, column(c.from + 0.2)), c.paper ? major : white) << c.to - c.from << " s";
        EXPECT_EQ(colour(row, column(c.from + 0.08)), c.paper ? minor : white) << c.to - c.from << " s";
        EXPECT_EQ(colour(row, column(c.from + 0.3)), white) << "between the lines";
        // The caption's ink, over the plot and clear of it.
        int ink = 0;
        for (int y = area.top - 30; y < area.top - 2; ++y)
            for (int x = area.left; x < area.left + 400; ++x)
                ink += (colour(y, x) & 0x808080) == 0 ? 1 : 0;
        EXPECT_GT(ink, 300) << "a line of text";
        cairo_surface_destroy(picture);
        std::remove(png.c_str());
    }
}

TEST(AnalyzeCommand, TheCaptionTellsTheStretchAndTheRateOfItsWindows)
{
    const std::vector<int>& ecg = BundledEcg().samples;
    SignalQuality heart(kBoardRate);
    heart.Add(ecg.data(), ecg.size());
    heart.Finish();
    const std::vector<int> flat(48000, 512);
    SignalQuality none(kBoardRate);
    none.Add(flat.data(), flat.size());
    none.Finish();
    const SignalQuality nothing(kBoardRate);
    struct Case {
        const SignalQuality& quality;
        std::size_t from, to;
        std::string caption;
    };
    const Case cases[] = {
        {heart, 0, ecg.size(), "r.pcm, 0.0 to 900.0 s: heart rate 76.1 bpm, signal quality good in 90 of 90 windows"},
        {heart, 60 * kBoardSecond, 70 * kBoardSecond, "r.pcm, 60.0 to 70.0 s: heart rate 74.7 bpm, signal quality good in 1 of 1 windows"},
        {heart, 65 * kBoardSecond, 85 * kBoardSecond, "r.pcm, 65.0 to 85.0 s: heart rate "},
        {none, 0, flat.size(), "r.pcm, 0.0 to 100.0 s: heart rate not measurable, no QRS found"},
        {nothing, 0, kBoardSecond, "r.pcm, 0.0 to 1.0 s"},
    };
    for (const Case& c : cases) {
        PictureSettings settings;
        settings.name = "r.pcm";
        settings.from = c.from;
        settings.to = c.to;
        const std::string caption = CaptionOf(settings, c.quality);
        EXPECT_EQ(caption.substr(0, c.caption.size()), c.caption);
        if (c.caption.back() == ' ')
            EXPECT_NE(caption.find("good in 3 of 3 windows"), std::string::npos) << "a stretch touching three windows";
        else
            EXPECT_EQ(caption, c.caption);
    }
}

} // namespace
