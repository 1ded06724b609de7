// File > SaveAs, the Record box, and what reaches the file.
#include "AcquisitionFixture.h"
#include "PcmSample.h"
#include "SizeLimit.h"
#include "TestFiles.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Answers the Save As dialog with a path, after noting how it was built.
struct ShownFileDialog {
    wxString message, wildcard, directory, filename, name;
    long style = 0;
    wxWindow* parent = nullptr;
};

class ExpectSaveAs : public wxExpectModalBase<wxFileDialog, ExpectSaveAs> {
public:
    ExpectSaveAs(const wxString& path, ShownFileDialog* shown = nullptr, int result = wxID_OK)
        : m_path(path), m_shown(shown), m_result(result)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (m_shown != nullptr) {
            m_shown->message = dialog->GetMessage();
            m_shown->wildcard = dialog->GetWildcard();
            m_shown->directory = dialog->GetDirectory();
            m_shown->filename = dialog->GetFilename();
            m_shown->style = dialog->GetWindowStyle();
            m_shown->name = dialog->GetName();
            m_shown->parent = dialog->GetParent();
        }
        dialog->SetPath(m_path);
        return m_result;
    }

private:
    wxString m_path;
    ShownFileDialog* m_shown;
    int m_result;
};

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

constexpr const char* kNoFileHint = "No output file is open: choose File > SaveAs to record into one.";

class Recording : public AcquisitionFixture {
protected:
    void SetUp() override
    {
        AcquisitionFixture::SetUp();
        char pattern[] = "/tmp/wxpennant-recording-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        AcquireWithTicksTakenOver();
    }

    void TearDown() override
    {
        AcquisitionFixture::TearDown();
        wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }

    // Chooses the file in the real dialog, as the user does: the dialog
    // comes up with the name field focused; a full path typed there and
    // Return save to it.
    void SaveAs(const std::string& path)
    {
        // The pointer is moved onto the dialog first, over the window's
        // middle, where the dialog comes up: with no window manager the keys
        // go to the window under the pointer, wherever an earlier test on
        // this display left it. Then the path is typed, and a moment later
        // confirmed: a Return that comes with the text goes to the name
        // field's completion instead.
        const wxRect window = Frame()->GetScreenRect();
        int step = 0;
        wxTimer typist;
        typist.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxUIActionSimulator sim;
            if (step == 0)
                sim.MouseMove(window.x + window.width / 2, window.y + window.height / 2);
            else if (step == 1)
                sim.Text(path.c_str());
            else
                sim.Char(WXK_RETURN);
            ++step;
        });
        typist.Start(500);
        Command(ID_SAVEAS);
        typist.Stop();
    }

    // Clicks the Record box, as the user does.
    void ToggleRecord()
    {
        wxCheckBox* box = probe->RecordCheck();
        box->SetValue(!box->GetValue());
        wxCommandEvent toggled(wxEVT_CHECKBOX, box->GetId());
        toggled.SetEventObject(box);
        toggled.SetInt(box->GetValue());
        box->ProcessWindowEvent(toggled);
    }

    // A tick's work on the samples, without the port.
    void Decode(const std::vector<int>& samples)
    {
        const std::vector<unsigned char> wire = EncodeSamples(samples);
        probe->Decode(wire.data(), static_cast<int>(wire.size()));
    }

    int LinesContaining(const wxString& text) const
    {
        int count = 0;
        for (int line = 0; line < probe->LogText()->GetNumberOfLines(); ++line)
            count += LogLine(line).Contains(text) ? 1 : 0;
        return count;
    }

    // Sends the samples and runs the tick that decodes them.
    void Feed(const std::vector<int>& samples)
    {
        const std::vector<unsigned char> wire = EncodeSamples(samples);
        board->Send(wire);
        ASSERT_TRUE(Waiting(static_cast<int>(wire.size())));
        probe->Tick();
    }

    std::string dir;
};

TEST_F(Recording, SaveAsAsksForAPcmFileToSave)
{
    ShownFileDialog shown;
    wxTEST_DIALOG(Command(ID_SAVEAS), ExpectSaveAs(PathOf("a.pcm"), &shown, wxID_CANCEL));
    EXPECT_EQ(shown.message, "Save waveform file");
    EXPECT_EQ(shown.wildcard, "PCM files (*.pcm)|*.pcm");
    EXPECT_TRUE(shown.directory.empty());
    EXPECT_TRUE(shown.filename.empty());
    EXPECT_TRUE(shown.style & wxFD_SAVE);
    EXPECT_TRUE(shown.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(shown.parent, Frame());
    EXPECT_FALSE(Exists(PathOf("a.pcm")));

    SaveAs(PathOf("a.pcm"));
    EXPECT_TRUE(LogText().Contains("Output File opened"));
    EXPECT_TRUE(Exists(PathOf("a.pcm")));
    EXPECT_FALSE(probe->Recording()) << "SaveAs does not arm recording";
}

TEST_F(Recording, EverySampleBecomesTwoBytesInDecodingOrderRepeatsIncluded)
{
    SaveAs(PathOf("table.pcm"));
    ToggleRecord();
    Feed({0, 1, 511, 512, 700, 1023});
    board->Send("3"); // a high character alone: 1023 again
    ASSERT_TRUE(Waiting(1));
    probe->Tick();
    const std::vector<unsigned char> expected = {0x00, 0x80, 0x40, 0x80, 0xC0, 0xFF, 0x00,
                                                 0x00, 0x00, 0x2F, 0xC0, 0x7F, 0xC0, 0x7F};
    EXPECT_EQ(FileBytes(PathOf("table.pcm")), expected);
}

TEST_F(Recording, RecordBeforeAnyFileWritesNothingUntilSaveAs)
{
    ToggleRecord();
    EXPECT_TRUE(LogText().Contains(wxString("Record Enable selected.\n")));
    // The hint comes right after, on a line of its own.
    EXPECT_TRUE(LogLine(probe->LogText()->GetNumberOfLines() - 2).EndsWith(kNoFileHint))
        << LogText();
    EXPECT_TRUE(probe->Recording());
    Feed({10, 20});
    EXPECT_EQ(probe->RecordStream(), nullptr);
    SaveAs(PathOf("late.pcm"));
    EXPECT_TRUE(FileBytes(PathOf("late.pcm")).empty());
    Feed({30});
    EXPECT_EQ(FileBytes(PathOf("late.pcm")), PcmFileBytes({30}));
}

TEST_F(Recording, SaveAsOntoAnExistingFileStartsItEmpty)
{
    {
        std::ofstream old(PathOf("old.pcm"), std::ios::binary);
        old << "earlier recording";
    }
    SaveAs(PathOf("old.pcm"));
    EXPECT_TRUE(FileBytes(PathOf("old.pcm")).empty());
}

TEST_F(Recording, ASecondSaveAsClosesTheFirstFileWithWhatItHad)
{
    ToggleRecord();
    SaveAs(PathOf("first.pcm"));
    Feed({100, 200});
    SaveAs(PathOf("second.pcm"));
    Feed({300});
    EXPECT_EQ(FileBytes(PathOf("first.pcm")), PcmFileBytes({100, 200}));
    EXPECT_EQ(FileBytes(PathOf("second.pcm")), PcmFileBytes({300}));
}

TEST_F(Recording, UncheckingLeavesOutExactlyTheSamplesInBetween)
{
    SaveAs(PathOf("gap.pcm"));
    ToggleRecord();
    Feed({1, 2});
    ToggleRecord();
    EXPECT_TRUE(LogText().Contains("Record Enable Turned off."));
    EXPECT_FALSE(probe->Recording());
    Feed({3, 4, 5});
    ToggleRecord();
    Feed({6});
    EXPECT_EQ(FileBytes(PathOf("gap.pcm")), PcmFileBytes({1, 2, 6}));
    EXPECT_FALSE(LogText().Contains(kNoFileHint)) << "a file was open every time";
}

TEST_F(Recording, AnUnwritableLocationLogsTheErrorAndDecodingGoesOn)
{
    ToggleRecord();
    // Even root cannot create a file in /proc.
    const std::string path = "/proc/%s%n%d.pcm";
    SaveAs(path);
    EXPECT_EQ(probe->RecordStream(), nullptr);
    // The path stands in the line as it is: it fills the placeholder.
    EXPECT_TRUE(LogText().Contains("Cannot save current contents in file '" + path + "'."))
        << LogText();
    Feed({7, 8});
    EXPECT_EQ(probe->SampleIndex(), 2);
    EXPECT_FALSE(Exists(path));
}

TEST_F(Recording, CancelChangesNothing)
{
    SaveAs(PathOf("kept.pcm"));
    ToggleRecord();
    const wxString logBefore = LogText();
    wxTEST_DIALOG(Command(ID_SAVEAS), ExpectSaveAs(PathOf("other.pcm"), nullptr, wxID_CANCEL));
    EXPECT_EQ(LogText(), logBefore);
    Feed({9});
    EXPECT_EQ(FileBytes(PathOf("kept.pcm")), PcmFileBytes({9}));
    EXPECT_FALSE(Exists(PathOf("other.pcm")));
}

TEST_F(Recording, ClosingTheWindowClosesTheFileWithEverySample)
{
    SaveAs(PathOf("closed.pcm"));
    ToggleRecord();
    Feed({11, 12, 13});
    DestroyFrame();
    EXPECT_EQ(FileBytes(PathOf("closed.pcm")), PcmFileBytes({11, 12, 13}));
}

TEST_F(Recording, AFullDiskNeitherStopsDecodingNorFloodsTheLog)
{
    SaveAs("/dev/full");
    ASSERT_NE(probe->RecordStream(), nullptr);
    ToggleRecord();
    const int linesBefore = probe->LogText()->GetNumberOfLines();
    for (int round = 0; round < 5; ++round)
        Feed({round, round + 1});
    EXPECT_EQ(probe->SampleIndex(), 10);
    EXPECT_EQ(probe->Waves()->GetY(9), 5.0);
    // The failure is reported, once for the run of failed writes.
    EXPECT_EQ(LinesContaining("Cannot write to '/dev/full' (No space left on device): samples "
                              "are being dropped from sample 0 (0.00 s) of the recording on."),
              1)
        << LogText();
    EXPECT_EQ(probe->LogText()->GetNumberOfLines() - linesBefore, 1) << LogText();
    DestroyFrame();
}

TEST_F(Recording, AFileSizeLimitKeepsWholeSamplesAndEveryGapIsToldWithItsNumbers)
{
    // The program itself ignores SIGXFSZ; this process must too.
    std::signal(SIGXFSZ, SIG_IGN);
    struct Case {
        const char* what;
        rlim_t limit;
        bool lifted; // space comes back after the run of failed writes
    };
    const Case cases[] = {
        {"a limit between two samples", 20, false},
        {"a limit inside a sample", 21, false},
        {"a limit lifted again", 20, true},
        {"a limit inside a sample, lifted again", 21, true},
    };
    std::vector<int> first, more = {900, 901, 902};
    for (int s = 1; s <= 15; ++s)
        first.push_back(s * 7);
    for (const Case& c : cases) {
        const std::string path = PathOf("limit-" + std::to_string(&c - cases) + ".pcm");
        probe->RecordInto(new wxFileOutputStream(path), path);
        const int linesBefore = probe->LogText()->GetNumberOfLines();
        {
            SizeLimit limit(c.limit);
            Decode(first);
            if (c.lifted) {
                limit.Lift();
                Decode(more);
            }
        }
        probe->RecordInto(nullptr);
        // Whole samples only, a run of what was decoded with nothing shifted.
        std::vector<int> kept(first.begin(), first.begin() + 10);
        if (c.lifted)
            kept.insert(kept.end(), more.begin(), more.end());
        EXPECT_EQ(FileBytes(path), PcmFileBytes(kept)) << c.what;
        EXPECT_EQ(LinesContaining("Cannot write to '" + path + "' (File too large): samples are "
                                  "being dropped from sample 10 (0.02 s) of the recording on."),
                  1)
            << c.what << "\n" << LogText();
        EXPECT_EQ(LinesContaining("Writing to '" + path + "' again: 5 samples (0.01 s) are "
                                  "missing after sample 10 (0.02 s) of the recording."),
                  c.lifted ? 1 : 0)
            << c.what << "\n" << LogText();
        EXPECT_EQ(probe->LogText()->GetNumberOfLines() - linesBefore, c.lifted ? 2 : 1)
            << c.what << "\n" << LogText();
        std::remove(path.c_str());
    }
    EXPECT_EQ(probe->SampleIndex(), 4 * 15 + 2 * 3) << "decoding went on throughout";
}

// The tick that finds the file gone also brings samples: they are the
// first the file lacks, and the line counts them out.
TEST_F(Recording, AFileDeletedWhileRecordingIsToldOnTheNextTickFromItsFirstLostSample)
{
    const std::string path = PathOf("deleted.pcm");
    SaveAs(path);
    ToggleRecord();
    Feed({1, 2});
    unlink(path.c_str());
    Feed({3, 4});
    probe->Tick();
    EXPECT_EQ(LinesContaining("'" + path + "' was deleted while recording: the samples "
                              "since sample 2 are in no file. Choose File > SaveAs to record "
                              "again."),
              1)
        << LogText();
    EXPECT_EQ(probe->SampleIndex(), 4) << "decoding goes on";
}

TEST_F(Recording, APipeWithAReaderGetsExactlyTheSamplesBytes)
{
    const std::string pipe = PathOf("live.pcm");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SaveAs(pipe);
    EXPECT_TRUE(LogText().Contains("Output File opened")) << LogText();
    ToggleRecord();
    Feed({0, 512, 1023, 700});
    const std::vector<unsigned char> got = ReadAtLeast(reader, 8);
    close(reader);
    EXPECT_EQ(got, PcmFileBytes({0, 512, 1023, 700}));
}

TEST_F(Recording, APipeWithNoReaderFailsAtOnceWithAClearLine)
{
    const std::string pipe = PathOf("nobody.pcm");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ToggleRecord();
    SaveAs(pipe);
    EXPECT_TRUE(LogText().Contains("Cannot record into the pipe '" + pipe +
                                   "': no program is reading it. Start the program that reads "
                                   "it, then choose File > SaveAs again."))
        << LogText();
    EXPECT_TRUE(LogText().Contains("Cannot save current contents in file '" + pipe + "'."));
    EXPECT_EQ(probe->RecordStream(), nullptr);
    Feed({1});
    EXPECT_EQ(probe->SampleIndex(), 1);
    EXPECT_TRUE(Answers());
}

} // namespace
