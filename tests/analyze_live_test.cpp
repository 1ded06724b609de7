// pennant-analyze --follow as a user leaves it running beside a recording:
// a recording started anew under its name, a picture that cannot be
// replaced for a while, an output that fails, and an end before anything
// came.
#include "Patience.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kEcg = PENNANT_TEST_DATA "/ecg/mitbih-100-first.pcm";
constexpr std::size_t kSecond = 2 * 480; // bytes

class AnalyzeLive : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.empty());
        ecg = FileBytes(kEcg);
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
        EXPECT_NE(second.find("samples: " + std::to_string(480 * c.newSeconds) + "\n"), std::string::npos)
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

// The live rate comes only from windows judged good: none before the first
// is judged, none after a poor one, as on a pipe of noisy electrodes, and
// none where there is no QRS at all.
TEST_F(AnalyzeLive, TheLiveRateIsOnlyOfJudgedGoodSignal)
{
    std::vector<unsigned char> noisy = Seconds(0, 30);
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 150);
    for (std::size_t i = 0; i + 1 < noisy.size(); i += 2) {
        const int sample = static_cast<std::int16_t>(noisy[i] | noisy[i + 1] << 8) / 64 + 512;
        const int value = std::clamp(static_cast<int>(sample + noise(random)), 1, 1022);
        const auto pcm = static_cast<std::uint16_t>((value - 512) * 64);
        noisy[i] = static_cast<unsigned char>(pcm & 0xFF);
        noisy[i + 1] = static_cast<unsigned char>(pcm >> 8);
    }
    const std::string pipe = folder + "/noisy.pcm", clean = folder + "/clean.pcm", young = folder + "/young.pcm",
                      flat = folder + "/flat.pcm";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileBytes(clean, Seconds(0, 30)));
    ASSERT_TRUE(WriteFileBytes(young, Seconds(0, 5)));
    ASSERT_TRUE(WriteFileBytes(flat, std::vector<unsigned char>(2 * 30 * 480, 0))); // mid-scale throughout
    struct Case {
        std::string path, at, says;
    };
    const Case cases[] = {
        {young, "at 5.0 s: ", "at 5.0 s: heart rate: quality not judged yet; peak-to-peak "},
        {clean, "at 30.0 s: ", " bpm over the last 10 beats; "},
        {pipe, "at 30.0 s: ", "at 30.0 s: heart rate: signal poor; peak-to-peak "},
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
