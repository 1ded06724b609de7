// pennant-analyze's outputs beside the recordings it reads, with the slips
// people make at a command line: an output named as a recording (by its
// name, a hard link or a symbolic link), a table's name forgotten before
// `*.pcm`, names as long as a folder takes, and files of the user's that
// stand where an output's working copy once did.
#include "BundledEcg.h"
#include "Patience.h"
#include "PcmSample.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Ten seconds of the bundled ECG: enough for every output.
std::vector<unsigned char> ShortEcg()
{
    std::vector<unsigned char> bytes = FileBytes(kBundledEcgPath);
    bytes.resize(static_cast<std::size_t>(2 * kBoardRate * 10));
    return bytes;
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// The arguments that make one output at `out`, of the recording `in`.
struct OutputCase {
    const char* name;
    std::vector<std::string> (*arguments)(const std::string& out, const std::string& in);
};

const OutputCase kOutputs[] = {
    {"beats", [](const std::string& out, const std::string& in) { return std::vector<std::string>{"--beats", out, in}; }},
    {"EDF", [](const std::string& out, const std::string& in) { return std::vector<std::string>{"--edf", out, in}; }},
    {"picture", [](const std::string& out, const std::string& in) { return std::vector<std::string>{"--png", out, in}; }},
    {"report", [](const std::string& out, const std::string& in) { return std::vector<std::string>{"--report", out, in}; }},
    {"summary", [](const std::string& out, const std::string& in) { return std::vector<std::string>{"--summary", out, in}; }},
    {"live beats",
     [](const std::string& out, const std::string& in) { return std::vector<std::string>{"--follow", "--beats", out, in}; }},
    {"live picture",
     [](const std::string& out, const std::string& in) { return std::vector<std::string>{"--follow", "--png", out, in}; }},
};

class AnalyzeOutputs : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(WriteFileBytes(recording, ecg));
    }

    // Refused with one line that starts so, before anything was written:
    // the recording as it was, and no file more in the folder.
    void ExpectRefused(const std::vector<std::string>& args, const std::string& says)
    {
        const std::vector<std::string> before = NamesIn(folder);
        // One that took the output would follow the recording for ever.
        const ToolResult run = RunToolThatMustNotHang(PENNANT_ANALYZE_PATH, args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.err.rfind("pennant-analyze: " + says, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(FileBytes(recording) == ecg) << "the recording is as it was";
        EXPECT_EQ(NamesIn(folder), before);
    }

    const TemporaryFolder made{"pennant-outputs"};
    const std::string folder = made.Path();
    // A recording need not end in .pcm: this one is found by what it is.
    const std::string recording = folder + "/rec.dat";
    const std::vector<unsigned char> ecg = ShortEcg();
};

TEST_F(AnalyzeOutputs, AnOutputThatIsARecordingItReadsIsRefused)
{
    const std::string hard = folder + "/hard.dat", soft = folder + "/soft.dat";
    ASSERT_EQ(link(recording.c_str(), hard.c_str()), 0);
    ASSERT_EQ(symlink("rec.dat", soft.c_str()), 0);
    // The recording by its name and by others that lead to it.
    const std::vector<std::string> sameFile = {recording, hard, soft, folder + "/./sub/../rec.dat"};
    fs::create_directory(folder + "/sub");
    for (const OutputCase& output : kOutputs) {
        for (const std::string& out : sameFile) {
            SCOPED_TRACE(std::string(output.name) + " at " + out);
            const std::vector<std::string> args = output.arguments(out, recording);
            ExpectRefused(args, args[args.size() - 3] + " " + out + " is the recording " + recording);
        }
    }
}

TEST_F(AnalyzeOutputs, AnOutputNamedAsARecordingIsRefused)
{
    for (const OutputCase& output : kOutputs) {
        for (const std::string& out : {folder + "/new.pcm", folder + "/NEW.PCM"}) {
            SCOPED_TRACE(std::string(output.name) + " at " + out);
            const std::vector<std::string> args = output.arguments(out, recording);
            ExpectRefused(args, args[args.size() - 3] + " " + out +
                                    ": a name ending in .pcm is a recording's, and an output never takes one");
        }
    }
    // `--summary *.pcm`: the table's name left out, the first recording
    // would have been the table.
    const std::string first = folder + "/r0.pcm", second = folder + "/r1.pcm";
    ASSERT_TRUE(WriteFileBytes(first, ecg) && WriteFileBytes(second, ecg));
    ExpectRefused({"--summary", first, second}, "--summary " + first + ": a name ending in .pcm");
    EXPECT_TRUE(FileBytes(first) == ecg && FileBytes(second) == ecg);
}

TEST_F(AnalyzeOutputs, ASummaryReportThatIsARecordingItReadsIsRefused)
{
    // A recording whose report in the folder would be the recording itself,
    // or a link to one.
    const std::string reports = folder + "/reports";
    fs::create_directory(reports);
    const std::string named = reports + "/odd.pdf";
    ASSERT_TRUE(WriteFileBytes(named, ecg));
    ExpectRefused({"--summary", folder + "/t.csv", "--report", reports, named},
                  "--report " + reports + "/odd.pdf is the recording " + named);
    ASSERT_EQ(symlink("../rec.dat", (reports + "/rec.pdf").c_str()), 0);
    ExpectRefused({"--summary", folder + "/t.csv", "--report", reports, recording},
                  "--report " + reports + "/rec.pdf is the recording " + recording);
}

TEST_F(AnalyzeOutputs, NamesAsLongAsAFolderTakesAreWrittenAndNothingIsLeftBeside)
{
    for (std::size_t length = 250; length <= 255; ++length) {
        SCOPED_TRACE("names of " + std::to_string(length) + " bytes");
        // Each output, of one run and of a summary's, named NAME.csv etc.
        const auto named = [&](const std::string& letter, const char* ending) {
            std::string name;
            while (name.size() + letter.size() <= length - 4)
                name += letter;
            return folder + "/" + name + std::string(length - 4 - name.size(), 'x') + ending;
        };
        // A report's name of two-byte characters, which a name cut to fit
        // must not split.
        const std::vector<std::string> outputs = {named("b", ".csv"), named("e", ".edf"), named("p", ".png"),
                                                  named("\xC3\xA9", ".pdf"), named("t", ".csv")};
        const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {"--beats", outputs[0], "--edf", outputs[1], "--png",
                                                              outputs[2], "--report", outputs[3], recording});
        EXPECT_EQ(run.status, 0) << run.err;
        const ToolResult summary = RunTool(PENNANT_ANALYZE_PATH, {"--summary", outputs[4], recording});
        EXPECT_EQ(summary.status, 0) << summary.err;
        std::vector<std::string> expected = {"rec.dat"};
        for (const std::string& output : outputs)
            expected.push_back(fs::path(output).filename().string());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(NamesIn(folder), expected) << "each output at its name, and nothing beside";
        for (const std::string& output : outputs)
            std::remove(output.c_str());
    }
    // A report named as its recording, whose name is as long as can be.
    const std::string longest = folder + "/" + std::string(251, 'r') + ".pcm";
    ASSERT_TRUE(WriteFileBytes(longest, ecg));
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {"--summary", folder + "/t.csv", "--report", folder, longest});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(folder + "/" + std::string(251, 'r') + ".pdf"));
}

TEST_F(AnalyzeOutputs, AUsersFilesBesideAnOutputAreNeverTouched)
{
    // Where each output once had its working copy, and the last run's
    // outputs, which a run that fails part way keeps as they were.
    const std::vector<unsigned char> mine = {'m', 'i', 'n', 'e', '\n'};
    for (const char* name : {"b.csv", "b.csv.tmp", "r.pdf.tmp", "p.png.tmp", "r.edf.tmp", "t.csv.tmp"})
        ASSERT_TRUE(WriteFileBytes(folder + "/" + name, mine));
    const ToolResult made = RunTool(PENNANT_ANALYZE_PATH, {"--report", folder + "/r.pdf", "--png", folder + "/p.png",
                                                           "--edf", folder + "/r.edf", recording});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(RunTool(PENNANT_ANALYZE_PATH, {"--summary", folder + "/t.csv", recording}).status, 0);
    // A recording whose last value is none a sample gives: the beats CSV
    // begun is given up.
    std::vector<unsigned char> broken = ecg;
    broken[broken.size() - 2] |= 1;
    const std::string bad = folder + "/bad.dat";
    ASSERT_TRUE(WriteFileBytes(bad, broken));
    const ToolResult failed = RunTool(PENNANT_ANALYZE_PATH, {"--beats", folder + "/b.csv", bad});
    EXPECT_EQ(failed.status, 2) << failed.err;
    for (const char* name : {"b.csv", "b.csv.tmp", "r.pdf.tmp", "p.png.tmp", "r.edf.tmp", "t.csv.tmp"})
        EXPECT_TRUE(FileBytes(folder + "/" + name) == mine) << name;
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"b.csv", "b.csv.tmp", "bad.dat", "p.png", "p.png.tmp", "r.edf",
                                                         "r.edf.tmp", "r.pdf", "r.pdf.tmp", "rec.dat", "t.csv",
                                                         "t.csv.tmp"}));
}

TEST_F(AnalyzeOutputs, OutputsThatAreOneFileAreRefused)
{
    const std::string out = folder + "/out";
    ExpectRefused({"--png", out, "--report", folder + "/./out", recording},
                  "--report " + folder + "/./out and --png " + out + " are one file");
    // A device takes any number of them.
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {"--png", "/dev/null", "--beats", "/dev/null", recording});
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(AnalyzeOutputs, AnOutputTakesTheUsersModeAndALinkToItStays)
{
    const std::string target = folder + "/runs-42.pdf", link = folder + "/latest.pdf";
    ASSERT_TRUE(WriteFileBytes(target, {'o', 'l', 'd'}));
    ASSERT_EQ(symlink("runs-42.pdf", link.c_str()), 0);
    const mode_t before = umask(027);
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {"--report", link, "--png", folder + "/p.png", recording});
    umask(before);
    EXPECT_EQ(run.status, 0) << run.err;
    std::error_code ignored;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link, ignored))) << "the link stays";
    EXPECT_EQ(FileText(target).rfind("%PDF", 0), 0u) << "the file it leads to is the report";
    for (const std::string& output : {target, folder + "/p.png"}) {
        struct stat status = {};
        ASSERT_EQ(stat(output.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0640u) << output << ": as a new file of the user's";
    }
}

TEST_F(AnalyzeOutputs, BeatsToStandardErrorAreWrittenThere)
{
    // /dev/stderr leads to the file standard error goes to: written in
    // place, not replaced (nor a working copy made in /dev).
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {"--beats", "/dev/stderr", recording});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.rfind("index,seconds,bpm,quality\n", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 14) << "the header and 13 beats";
}

TEST_F(AnalyzeOutputs, AStoppedRunLeavesNothingOfWhatItWasWriting)
{
    // Two hours of ECG whose beats go to a pipe that is not read: the run
    // is held halfway once the pipe is full, its EDF+ file begun.
    const std::string hours = folder + "/hours.dat", pipe = folder + "/beats.pipe";
    std::vector<unsigned char> bytes;
    for (int copy = 0; copy < 8; ++copy) {
        const std::vector<unsigned char> ecg = FileBytes(kBundledEcgPath);
        bytes.insert(bytes.end(), ecg.begin(), ecg.end());
    }
    ASSERT_TRUE(WriteFileBytes(hours, bytes));
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    RunningTool tool(PENNANT_ANALYZE_PATH, {"--beats", pipe, "--edf", folder + "/r.edf", hours});
    const auto begun = [&] {
        for (const std::string& name : NamesIn(folder))
            if (name.rfind(".r.edf.", 0) == 0)
                return true;
        return false;
    };
    ASSERT_TRUE(Eventually(begun)) << "the EDF+ file begun";
    const ToolResult run = tool.Stop();
    close(reader);
    EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
    EXPECT_NE(run.err.find("pennant-analyze: stopped before the end: no output was written\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"beats.pipe", "hours.dat", "rec.dat"}));
}

} // namespace
