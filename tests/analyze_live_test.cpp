// pennant-analyze --follow as a user leaves it running beside a recording:
// a recording started anew under its name, a picture that cannot be
// replaced for a while, an output that fails, an end before anything
// came, and a live rate that follows the heart's.
#include "BundledEcg.h"
#include "Patience.h"
#include "PcmSample.h"
#include "SyntheticEcg.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <future>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kSecond = static_cast<std::size_t>(2 * kBoardRate); // bytes

class AnalyzeLive : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.empty());
        ecg = FileBytes(kBundledEcgPath);
        ASSERT_GT(ecg.size(), 120 * kSecond);
    }

    // The seconds of the ECG from `from` on, as a recording.
    std::vector<unsigned char> Seconds(std::size_t from, std::size_t seconds) const
    {
        return {ecg.begin() + static_cast<std::ptrdiff_t>(from * kSecond),
                ecg.begin() + static_cast<std::ptrdiff_t>((from + seconds) * kSecond)};
    }

    const TemporaryFolder made{"pennant-live"};
    const std::string folder = made.Path();
    std::vector<unsigned char> ecg;
};

// Whatever happens to the name, the figures told are those of one
// recording each: the first one's when it ends, then the new one's.
TEST_F(AnalyzeLive, ARecordingStartedAnewEndsWithItsFiguresAndTheNewOneIsFollowed)
{
    struct Case {
        const char* what;
        std::size_t newSeconds;
        bool deletedFirst;
        std::function<void(const std::string& path, const std::vector<unsigned char>&)> happen;
    };
    const auto write = [](const std::string& path, const std::vector<unsigned char>& bytes) {
        ASSERT_TRUE(WriteFileBytes(path, bytes));
    };
    const Case cases[] = {
        {"emptied and written longer at once", 20, false, write},
        {"emptied and written shorter", 4, false, write},
        {"another file renamed over it", 12, false,
         [](const std::string& path, const std::vector<unsigned char>& bytes) {
             ASSERT_TRUE(WriteFileBytes(path + ".new", bytes));
             std::rename((path + ".new").c_str(), path.c_str());
         }},
        {"deleted, and made anew later", 6, true,
         [](const std::string& path, const std::vector<unsigned char>&) {
             unlink(path.c_str());
         }},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/rec.pcm";
        ASSERT_TRUE(WriteFileBytes(path, Seconds(0, 8)));
        RunningTool tool(PENNANT_ANALYZE_PATH, {"--follow", "--beats", folder + "/beats.csv", path});
        ASSERT_TRUE(tool.WaitForOut("at 8.0 s: ")) << c.what << "\n" << tool.Out();
        const std::vector<unsigned char> again = Seconds(60, c.newSeconds);
        c.happen(path, again);
        if (c.deletedFirst) {
            ASSERT_TRUE(tool.WaitForOut(path + " was deleted: waiting for a recording under its name\n"))
                << c.what << "\n" << tool.Out();
            ASSERT_TRUE(WriteFileBytes(path, again));
        }
        ASSERT_TRUE(tool.WaitForOut(path + " was started anew: following it from its start\n"))
            << c.what << "\n" << tool.Out();
        const std::string live = "at " + std::to_string(c.newSeconds) + ".0 s: ";
        ASSERT_TRUE(tool.WaitForOut(live)) << c.what << "\n" << tool.Out();
        const ToolResult run = tool.Stop();
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
        EXPECT_EQ(run.err, "") << c.what;
        const std::size_t anew = run.out.find("was started anew");
        const std::string first = run.out.substr(0, anew), second = run.out.substr(anew);
        EXPECT_NE(first.find("samples: 3840\nduration: 8.000 s\n"), std::string::npos) << c.what << "\n" << first;
        const auto samples = static_cast<std::size_t>(kBoardRate * c.newSeconds);
        EXPECT_NE(second.find("samples: " + std::to_string(samples) + "\n"), std::string::npos)
            << c.what << "\n" << second;
        EXPECT_EQ(run.out.find("samples: ", run.out.find("samples: ", 0) + 1), anew + second.find("samples: "))
            << c.what << ": two summaries, one each";
        // The beats file is the new recording's: its first beat lies in its
        // first second, as the ECG's beat near 60 s does not at 0 s.
        const std::string beats = FileText(folder + "/beats.csv");
        EXPECT_EQ(beats.rfind("index,seconds,bpm,quality\n", 0), 0u) << c.what;
        EXPECT_EQ(beats.find("index", 1), std::string::npos) << c.what << ": one header\n" << beats;
        std::remove(path.c_str());
    }
}

// A recording's samples from `from` s to `to` s, changed as `change` has them.
std::vector<unsigned char> Changed(std::vector<unsigned char> bytes, double from, double to,
                                   const std::function<int(int)>& change)
{
    const auto first = static_cast<std::size_t>(from * kSecond), last = static_cast<std::size_t>(to * kSecond);
    for (std::size_t i = first; i + 1 < std::min(last, bytes.size()); i += 2) {
        const int sample = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8) / 64 + 512;
        PcmBytes(PcmPattern(change(sample)), &bytes[i]);
    }
    return bytes;
}

// The live rate comes only from signal judged good: none before the last
// seconds can be judged, none where they are poor, as on a pipe of noisy
// electrodes or where the front end clips each R wave at the rail, and
// none where there is no QRS at all.
TEST_F(AnalyzeLive, TheLiveRateIsOnlyOfJudgedGoodSignal)
{
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 150);
    const std::vector<unsigned char> noisy = Changed(Seconds(0, 30), 0, 30, [&](int sample) {
        return std::clamp(static_cast<int>(sample + noise(random)), 1, 1022);
    });
    // The ECG's baseline lies near 470 counts there, its R waves up to 616.
    const std::string clipped = folder + "/clipped.pcm";
    ASSERT_TRUE(WriteFileBytes(clipped, Changed(Seconds(0, 30), 26, 30, [](int sample) {
                                   return sample > 540 ? 1023 : sample;
                               })));
    const std::string pipe = folder + "/noisy.pcm", clean = folder + "/clean.pcm", young = folder + "/young.pcm",
                      flat = folder + "/flat.pcm";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileBytes(clean, Seconds(0, 30)));
    ASSERT_TRUE(WriteFileBytes(young, Seconds(0, 5)));
    ASSERT_TRUE(WriteFileBytes(flat, std::vector<unsigned char>(30 * kSecond, 0))); // mid-scale throughout
    struct Case {
        std::string path, at, says;
    };
    const Case cases[] = {
        {young, "at 5.0 s: ", "at 5.0 s: heart rate: quality not judged yet; peak-to-peak "},
        {clean, "at 30.0 s: ", " bpm over the last "},
        {pipe, "at 30.0 s: ", "at 30.0 s: heart rate: signal poor; peak-to-peak "},
        {clipped, "at 30.0 s: ", "at 30.0 s: heart rate: signal poor; peak-to-peak "},
        {flat, "at 30.0 s: ", "at 30.0 s: heart rate: no QRS found; peak-to-peak "},
    };
    for (const Case& c : cases) {
        RunningTool tool(PENNANT_ANALYZE_PATH, {"--follow", c.path});
        std::thread writer;
        if (c.path == pipe)
            writer = std::thread([&] {
                const int fd = open(pipe.c_str(), O_WRONLY);
                (void)!write(fd, noisy.data(), noisy.size());
                tool.WaitForOut(c.at);
                close(fd);
            });
        EXPECT_TRUE(tool.WaitForOut(c.at)) << c.path << "\n" << tool.Out();
        if (writer.joinable())
            writer.join();
        const ToolResult run = tool.Stop();
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.path << "\n" << run.out;
    }
}

// What --follow prints of a recording written into a named pipe in real
// time, after its first 12 s at once (the tool takes them in as they come).
// The writing waits at byte `held` until a live line shows that moment, so
// that there is a line of it whatever the pace.
std::string FollowedThroughAPipe(const std::string& pipe, const std::vector<unsigned char>& bytes, std::size_t held)
{
    if (mkfifo(pipe.c_str(), 0600) != 0)
        return "cannot make " + pipe;
    RunningTool tool(PENNANT_ANALYZE_PATH, {"--follow", pipe});
    char heldLine[32];
    std::snprintf(heldLine, sizeof heldLine, "at %.1f s: ", static_cast<double>(held) / kSecond);
    const int fd = open(pipe.c_str(), O_WRONLY);
    std::size_t written = std::min(bytes.size(), 12 * kSecond);
    (void)!write(fd, bytes.data(), written);
    while (written < bytes.size()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::size_t next = std::min({bytes.size(), written + kSecond / 2, written < held ? held : bytes.size()});
        (void)!write(fd, bytes.data() + written, next - written);
        written = next;
        if (written == held)
            tool.WaitForOut(heldLine);
    }
    close(fd);
    return tool.Wait().out;
}

// ANSI/AAMI EC13 (4.1.2.1 f) has a heart-rate meter shown a step of the
// rate from 80 to 120 bpm and from 80 to 40: the rate shown must be within
// 5 bpm of the new one 10 s after the step. A line comes every 2 s, so the
// one shown at 10 s may be of 8 s after the step: from then on each line's
// rate must be within 5 bpm, having been 80 before the step. The recording
// comes through a pipe in real time, as the program records into one; the
// time that counts is the line's own ("at 29.5 s"), whatever the machine's
// pace.
TEST_F(AnalyzeLive, TheLiveRateAnswersAStepOfTheRateWithin10Seconds)
{
    constexpr double kFrom = 80.0;
    constexpr double kAnswered = 10.0 - 2.0; // s after the step
    constexpr std::size_t kBeatsBefore = 28; // 21 s of them
    const auto ecgOf = [](double bpm) {
        std::vector<SyntheticBeat> beats;
        for (double t = 0; t < 36.0; t += beats.back().interval) {
            const double interval = 60.0 / (beats.size() < kBeatsBefore ? kFrom : bpm);
            beats.push_back({interval, BeatInTime(interval, {0.3, 0.040, 0.25})});
        }
        return MakeEcg(beats, kBoardRate, kCountsPerMv);
    };
    const double steps[] = {120.0, 40.0};
    std::vector<std::future<std::string>> runs;
    std::vector<double> stepAt;
    for (double bpm : steps) {
        const SyntheticEcg ecg = ecgOf(bpm);
        // The step is the beat the first interval of the new rate starts at.
        stepAt.push_back(static_cast<double>(ecg.beats[kBeatsBefore]) / kBoardRate);
        const auto answered = static_cast<std::size_t>(std::lround((stepAt.back() + kAnswered) * kBoardRate));
        runs.push_back(std::async(std::launch::async, FollowedThroughAPipe,
                                  folder + "/step-" + std::to_string(static_cast<int>(bpm)) + ".pcm",
                                  PcmFileBytes(ecg.samples), 2 * answered));
    }
    const std::regex line(R"(at ([0-9.]+) s: heart rate ([0-9.]+) bpm over the last [0-9]+ beats to [0-9.]+ s;)");
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const std::string out = runs[k].get();
        const double to = steps[k], step = stepAt[k];
        bool before = false, answered = false;
        for (auto m = std::sregex_iterator(out.begin(), out.end(), line); m != std::sregex_iterator(); ++m) {
            const double at = std::stod((*m)[1]), bpm = std::stod((*m)[2]);
            if (at <= step) {
                before = true;
                EXPECT_NEAR(bpm, kFrom, 1.0) << "before the step to " << to << ": " << m->str();
            }
            if (at >= step + kAnswered - 0.05) {
                answered = true;
                EXPECT_NEAR(bpm, to, 5.0) << "after the step at " << step << " s: " << m->str() << "\n" << out;
            }
        }
        EXPECT_TRUE(before) << out;
        EXPECT_TRUE(answered) << "no rate after the step to " << to << "\n" << out;
    }
}

// A picture that cannot be replaced is told once; the following goes on,
// and the picture comes once it can be written.
TEST_F(AnalyzeLive, APictureThatCannotBeReplacedIsToldOnceAndTriedAgain)
{
    const std::string path = folder + "/rec.pcm";
    ASSERT_TRUE(WriteFileBytes(path, Seconds(0, 8)));
    const std::string picture = folder + "/later/live.png";
    RunningTool tool(PENNANT_ANALYZE_PATH, {"--follow", "--png", picture, path});
    // Each picture is drawn after its line: once the third line is out, two
    // have failed.
    ASSERT_TRUE(tool.WaitForOut("at 8.0 s: ", 3)) << tool.Out();
    EXPECT_EQ(tool.Err(), "pennant-analyze: cannot write " + picture +
                              ": No such file or directory (tried again with each live line)\n");
    ASSERT_EQ(mkdir((folder + "/later").c_str(), 0700), 0);
    struct stat drawn;
    EXPECT_TRUE(Eventually([&] { return stat(picture.c_str(), &drawn) == 0; }))
        << "drawn with a later line";
    const ToolResult run = tool.Stop();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("samples: 3840\n"), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// A beats file that fails is told when it fails, not at the end; the live
// lines and the figures go on, and the status says it failed.
TEST_F(AnalyzeLive, ABeatsFileThatFailsIsToldAtOnce)
{
    const std::string path = folder + "/rec.pcm";
    ASSERT_TRUE(WriteFileBytes(path, Seconds(0, 120)));
    // Room for the header and some 40 beats, as a quota would leave.
    const std::string csv = folder + "/beats.csv";
    RunningTool tool("/usr/bin/prlimit",
                     {"--fsize=1000", PENNANT_ANALYZE_PATH, "--follow", "--beats", csv, path});
    ASSERT_TRUE(tool.WaitForOut("at 120.0 s: ")) << tool.Out() << tool.Err();
    EXPECT_EQ(tool.Err(), "pennant-analyze: cannot write " + csv + ": File too large\n");
    const ToolResult run = tool.Stop();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("samples: 57600\n"), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// Stopped before a sample came, from a file or a pipe without a writer:
// no figures of nothing.
TEST_F(AnalyzeLive, NoSamplesBeforeTheEndGiveNoFigures)
{
    const std::string empty = folder + "/empty.pcm";
    ASSERT_TRUE(WriteFileBytes(empty, {}));
    const std::string pipe = folder + "/live.pcm";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {empty, pipe}) {
        RunningTool tool(PENNANT_ANALYZE_PATH, {"--follow", path});
        // Stopped while it waits, for data or for the pipe's writer.
        ASSERT_TRUE(tool.WaitUntilItWaits()) << path;
        const ToolResult run = tool.Stop();
        EXPECT_EQ(run.status, 1) << path;
        EXPECT_EQ(run.out, "") << path;
        EXPECT_EQ(run.err, "pennant-analyze: no samples came\n") << path;
    }
}

} // namespace
