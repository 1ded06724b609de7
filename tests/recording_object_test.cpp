// One recording without a window: what reaches the output and what the
// user is told, on real files.
#include "PcmSample.h"
#include "Recording.h"
#include "SizeLimit.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/wfstream.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Level = RecordingNote::Level;

// FromUTF8 keeps a path or message in the text readable whatever the locale. The result is
// compared whole with what a Recording returns, so both the level and the wording must match.
RecordingNote Said(Level level, const std::string& text)
{
    return {level, wxString::FromUTF8(text)};
}

// GoogleTest builds a new fixture for each test, so each one works in its own temporary directory
// and no file carries over from one test to the next. Within a test the directory is shared by all
// cases of its table.
class RecordingObject : public testing::Test {
protected:
    void SetUp() override
    {
        // A write past a size limit fails instead of ending the process,
        // as in the program.
        std::signal(SIGXFSZ, SIG_IGN);
        // A writable array, not a pointer to a literal: mkdtemp replaces the X's in place, and the
        // changed text is then the directory's name.
        char pattern[] = "/tmp/wxpennant-recording-object-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }

    void TearDown() override { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }

    // Adds the samples, keeping every line the recording says.
    static std::vector<RecordingNote> AddAll(Recording& recording, const std::vector<int>& samples)
    {
        // Keeps the order in which the lines were told; a note of Level::None stands for nothing
        // to say and is left out, so an empty result means that the whole run was silent.
        std::vector<RecordingNote> told;
        for (int sample : samples) {
            RecordingNote note = recording.Add(sample);
            if (note.level != Level::None)
                told.push_back(note);
        }
        return told;
    }

    std::string dir;
};

// Both ends are included: Samples(1, 3) gives 7, 14, 21, and Samples(1, 18) ends with 126. No two
// values are alike, so a lost or swapped sample shows up when the file is compared.
std::vector<int> Samples(int from, int to)
{
    std::vector<int> samples;
    for (int s = from; s <= to; ++s)
        samples.push_back(s * 7);
    return samples;
}

// Each case sends the same 18 samples in two batches, 15 and then 3, so that a size limit can be
// lifted between them. It then checks the lines told, the last converted sample and, for real
// files, the bytes.
TEST_F(RecordingObject, EachSampleReachesTheOutputOnlyWhenArmedAndEveryGapIsTold)
{
    struct Case {
        const char* what;
        const char* output;  // "" for none, "file" for a new file, or a device
        bool armed;
        rlim_t limit;        // the size the file may reach; 0 for none
        bool lifted;         // the limit goes before the last 3 samples
        std::vector<int> inFile;
        // The lines, with %s for the output's path.
        std::vector<std::pair<Level, const char*>> told;
    };
    const std::vector<int> all = Samples(1, 18);
    // What a file holds when samples 11 to 15 of the 18 are lost: 7 to 70 from the first ten, then
    // 112, 119 and 126.
    const std::vector<int> tenThenThree = [&] {
        std::vector<int> kept(all.begin(), all.begin() + 10);
        kept.insert(kept.end(), all.end() - 3, all.end());
        return kept;
    }();
    // Samples are counted from 0 in the message. A limit of 20 bytes holds ten samples of two
    // bytes, numbers 0 to 9, so number 10 is the first one dropped. The %s is filled in with the
    // case's path further down. With a limit of 21 the eleventh sample could get one byte into the
    // file, yet the same ten whole samples are expected, with no stray half left behind.
    const char* dropped = "Cannot write to '%s' (File too large): samples are being dropped from "
                          "sample 10 (0.02 s) of the recording on.";
    const Case cases[] = {
        {"armed without a file", "", true, 0, false, {}, {}},
        {"a file, not armed", "file", false, 0, false, {}, {}},
        {"a file, armed", "file", true, 0, false, all, {}},
        {"a failed write, told once for the run",
         "/dev/full",
         true,
         0,
         false,
         {},
         {{Level::Error, "Cannot write to '%s' (No space left on device): samples are being "
                         "dropped from sample 0 (0.00 s) of the recording on."}}},
        {"a limit between two samples", "file", true, 20, false, Samples(1, 10),
         {{Level::Error, dropped}}},
        {"a limit inside a sample", "file", true, 21, false, Samples(1, 10),
         {{Level::Error, dropped}}},
        {"writes resumed, with the counts",
         "file",
         true,
         21,
         true,
         tenThenThree,
         {{Level::Error, dropped},
          {Level::Message, "Writing to '%s' again: 5 samples (0.01 s) are missing after sample 10 "
                           "(0.02 s) of the recording."}}},
    };
    // The loop variable must stay a reference into the array: its address minus the start of the
    // array gives the case's index, which names its file. Each case so gets a file of its own,
    // such as out-1 for the second.
    for (const Case& c : cases) {
        const std::string output =
            std::string(c.output) == "file" ? PathOf(std::string("out-") + std::to_string(&c - cases))
                                            : c.output;
        Recording recording;
        // With no output, Open is not called at all, so the case covers a recording that is armed
        // but holds nothing.
        if (!output.empty())
            recording.Open(output);
        recording.Arm(c.armed);
        std::vector<RecordingNote> told;
        {
            // The limit covers both batches but its scope ends before the files are read back and
            // compared.
            SizeLimit limit(c.limit != 0 ? c.limit : RLIM_INFINITY);
            told = AddAll(recording, std::vector<int>(all.begin(), all.end() - 3));
            // By now 15 samples were offered and ten kept, so lifting the limit here makes the gap
            // exactly five, the count that the "again" line must give. The next sample is the
            // first that can be written.
            if (c.lifted)
                limit.Lift();
            const std::vector<RecordingNote> more =
                AddAll(recording, std::vector<int>(all.end() - 3, all.end()));
            told.insert(told.end(), more.begin(), more.end());
        }
        recording.Close();
        std::vector<RecordingNote> expected;
        for (const auto& [level, text] : c.told)
            expected.push_back({level, wxString::Format(text, output)});
        EXPECT_EQ(told, expected) << c.what;
        // The last sample is expected in converted form even when nothing was armed, open or
        // writable: conversion doesn't depend on the output.
        EXPECT_EQ(recording.PcmSample(), PcmPattern(all.back())) << c.what << ": converted anyway";
        // Only ordinary files are read back; reading /dev/full yields zero bytes without end. The
        // unarmed case expects a file that exists but is empty.
        if (std::string(c.output) == "file") {
            EXPECT_EQ(FileBytes(output), PcmFileBytes(c.inFile)) << c.what;
        }
    }
}

// Covers a new file, a folder that doesn't exist and a pipe without a reader. Stream() must be
// null just when the opening failed.
TEST_F(RecordingObject, OpeningSaysWhetherTheOutputIsHeld)
{
    // An ordinary blocking open for writing waits until some program reads the pipe. Nobody does
    // here, so a Recording that opened it that way would hang this test instead of failing it.
    const std::string pipe = PathOf("nobody-reads.pcm");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool held;
        std::vector<RecordingNote> told;
    };
    // The order of the lines counts: for the pipe, the specific reason comes first and the general
    // failure after it.
    const Case cases[] = {
        {PathOf("new.pcm"), true, {Said(Level::Message, "Output File opened")}},
        {PathOf("no/such/folder.pcm"),
         false,
         {Said(Level::Error,
               "Cannot save current contents in file '" + PathOf("no/such/folder.pcm") + "'.")}},
        {pipe,
         false,
         {Said(Level::Error, "Cannot record into the pipe '" + pipe +
                                 "': no program is reading it. Start the program that reads "
                                 "it, then choose File > SaveAs again."),
          Said(Level::Error, "Cannot save current contents in file '" + pipe + "'.")}},
    };
    for (const Case& c : cases) {
        Recording recording;
        EXPECT_EQ(recording.Open(c.path), c.told) << c.path;
        EXPECT_EQ(recording.Stream() != nullptr, c.held) << c.path;
    }
}

TEST_F(RecordingObject, ArmingSaysWhatTheRecordBoxDid)
{
    struct Case {
        const char* what;
        bool withFile;
        bool armed;
        std::vector<RecordingNote> told;
    };
    const Case cases[] = {
        {"armed with a file", true, true, {Said(Level::Message, "Record Enable selected.")}},
        {"armed without a file",
         false,
         true,
         {Said(Level::Message, "Record Enable selected."),
          Said(Level::Message, "No output file is open: choose File > SaveAs to record into one.")}},
        {"disarmed", true, false, {Said(Level::Message, "Record Enable Turned off.")}},
        {"disarmed without a file", false, false, {Said(Level::Message, "Record Enable Turned off.")}},
    };
    for (const Case& c : cases) {
        Recording recording;
        // The file has to be opened before Arm is called, since Arm's answer depends on whether an
        // output is held at that moment.
        if (c.withFile)
            recording.Open(PathOf("armed.pcm"));
        EXPECT_EQ(recording.Arm(c.armed), c.told) << c.what;
        // Arming without a file still takes effect; the second line it tells is a hint, not a
        // refusal.
        EXPECT_EQ(recording.Armed(), c.armed) << c.what;
    }
}

// A deleted file takes the samples into no file; a moved one goes on
// taking them under its new name. Recording or paused, each is told once.
TEST_F(RecordingObject, AFileDeletedMovedOrReplacedIsToldOnceAsItIs)
{
    const std::string moved = PathOf("moved.pcm");
    // Renaming a second file onto the path swaps it in one step: the name then leads to a
    // different file, while the recording still holds the one it opened. If that one has no other
    // name left, it counts as deleted.
    const auto makeFileAt = [&](const std::string& path) {
        const std::string other = PathOf("other.pcm");
        std::fclose(std::fopen(other.c_str(), "w"));
        std::rename(other.c_str(), path.c_str());
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> happen;
        bool armed;
        std::string told; // after the quoted path; "" for nothing
        // Left false for the paused move as well: the sample added afterwards isn't recorded
        // there, so the moved file would not hold all four.
        bool movedHoldsAll; // the moved file took the sample after it
    };
    // Three samples were recorded before the change, numbers 0 to 2, so the next one is sample 3.
    const std::string deleted = " was deleted while recording: the samples since sample 3 are in no "
                                "file. Choose File > SaveAs to record again.";
    const std::string elsewhere = " was moved or replaced while recording: the samples since sample 3 "
                                  "go on into the file that was moved; choose File > SaveAs to "
                                  "record under its name again.";
    const Case cases[] = {
        {"left alone", [](const std::string&) {}, true, "", false},
        {"deleted", [](const std::string& path) { unlink(path.c_str()); }, true, deleted, false},
        {"renamed over by another file", makeFileAt, true, deleted, false},
        {"moved away", [&](const std::string& path) { std::rename(path.c_str(), moved.c_str()); },
         true, elsewhere, true},
        {"moved, and another file made at its name",
         [&](const std::string& path) {
             // The original must be moved first. Were the other file put at the path before that,
             // it would replace the original, and the case would turn into a deletion.
             std::rename(path.c_str(), moved.c_str());
             makeFileAt(path);
         },
         true, elsewhere, true},
        {"deleted while paused", [](const std::string& path) { unlink(path.c_str()); }, false,
         " was deleted while recording was paused: the samples recorded from sample 3 on will be "
         "in no file. Choose File > SaveAs to record again.",
         false},
        {"moved while paused",
         [&](const std::string& path) { std::rename(path.c_str(), moved.c_str()); }, false,
         " was moved or replaced while recording was paused: the samples recorded from sample 3 on "
         "will go into the file that was moved; choose File > SaveAs to record under its name "
         "again.",
         false},
    };
    for (const Case& c : cases) {
        const std::string path = PathOf("watched.pcm");
        Recording recording;
        recording.Open(path);
        // All cases record the first three samples armed; only then is the case's own state set,
        // so the paused ones have a file with content too.
        recording.Arm(true);
        AddAll(recording, {1, 2, 3});
        recording.Arm(c.armed);
        EXPECT_EQ(recording.CheckOutput().level, Level::None) << c.what << ": before";
        c.happen(path);
        // A braced list is evaluated from left to right, so told[0] is surely the first check and
        // told[1] the second, which must stay silent.
        const std::vector<RecordingNote> told = {recording.CheckOutput(), recording.CheckOutput()};
        if (c.told.empty()) {
            EXPECT_EQ(told[0].level, Level::None) << c.what;
        } else {
            EXPECT_EQ(told[0], Said(Level::Error, "'" + path + "'" + c.told)) << c.what;
        }
        EXPECT_EQ(told[1].level, Level::None) << c.what << ": told once";
        AddAll(recording, {4});
        recording.Close();
        if (c.movedHoldsAll) {
            EXPECT_EQ(FileBytes(moved), PcmFileBytes({1, 2, 3, 4})) << c.what;
        }
        // The next case uses the same two names and must start with neither present. Removing one
        // that doesn't exist just fails, and that is ignored.
        std::remove(path.c_str());
        std::remove(moved.c_str());
    }
}

TEST_F(RecordingObject, AReplacedOutputKeepsWhatItHadAndStartsTheAccountAfresh)
{
    Recording recording;
    // Armed once, before any output exists, and not again: the later outputs record only if Open
    // leaves this state alone.
    recording.Arm(true);
    recording.Open("/dev/full");
    ASSERT_EQ(AddAll(recording, {1, 2}).size(), 1u) << "the failing run is told";

    recording.Open(PathOf("first.pcm"));
    EXPECT_TRUE(AddAll(recording, {3, 4}).empty()) << "no gap carried over from /dev/full";
    EXPECT_EQ(recording.Tally().SamplesInFile(), 2);

    // Opening the second output has to close the first without a call to Close, as first.pcm is
    // read in full right after it.
    recording.Open(PathOf("second.pcm"));
    EXPECT_EQ(FileBytes(PathOf("first.pcm")), PcmFileBytes({3, 4})) << "closed with its samples";
    AddAll(recording, {5});
    // The count restarts with each output: one sample here, not three.
    EXPECT_EQ(recording.Tally().SamplesInFile(), 1);
    EXPECT_TRUE(recording.Armed()) << "a new output leaves the Record box as it was";
    recording.Close();
    EXPECT_EQ(recording.Stream(), nullptr);
    EXPECT_EQ(FileBytes(PathOf("second.pcm")), PcmFileBytes({5}));
    // The recording is still armed at this point, so the silence comes from having no output and
    // not from being switched off.
    EXPECT_TRUE(AddAll(recording, {6}).empty()) << "nothing held, nothing to tell";
}

} // namespace
