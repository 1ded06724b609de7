// The main window as it starts, its layout, its menus, About, and the two
// ways it closes.
#include "ExpectMessage.h"
#include "FrameFixture.h"
#include "mpFXYVector.h"
#include "mpScaleX.h"
#include "mpScaleY.h"
#include "mpWindow.h"
#include "wxPennantApp.h"

#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

namespace {

// Checks a window built by FrameFixture from outside, reading its parts through `probe` and
// sending menu ids through Command(). What the toolkit does later, such as laying out after a
// resize or deleting a destroyed frame, is waited for with WaitFor() before it is judged. The
// closing tests put a log target of their own in place before the window exists, so that they can
// see it handed back. The last test does without the fixture: it lets the application's OnInit
// build the window and removes that window itself.
class FrameStart : public FrameFixture {};

TEST_F(FrameStart, ShowsTitleStatusTextsLogAndUncheckedBox)
{
    EXPECT_EQ(Frame()->GetTitle(), "wxPennant");
    EXPECT_EQ(Frame()->GetName(), "frame");
    EXPECT_EQ(Frame()->GetWindowStyleFlag(), wxDEFAULT_FRAME_STYLE);
    wxStatusBar* status = Frame()->GetStatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->GetFieldsCount(), 2);
    EXPECT_EQ(status->GetStatusText(0), "Display Launchpad ADC Data V20130227");
    EXPECT_EQ(status->GetStatusText(1), "QMN3817A Medical Instrumentation");

    // The box on the next log line is the trace's extent widened by 0.5 on each side: X from 0 -
    // 0.5 to 9.990133 + 0.5 = 10.490133, Y 512 - 0.5 and 512 + 0.5.
    EXPECT_EQ(LogLine(0), "This is Data log window.");
    // The default log format puts the time in front of the message.
    EXPECT_TRUE(LogLine(1).EndsWith(
        "bounding box: X = -0.500000, 10.490133; Y = 511.500000, 512.500000"))
        << LogLine(1);
    EXPECT_EQ(probe->LogText()->GetBackgroundColour().GetAsString(wxC2S_HTML_SYNTAX),
              wxColour("wheat").GetAsString(wxC2S_HTML_SYNTAX));
    EXPECT_TRUE(probe->LogText()->IsMultiLine());
    EXPECT_TRUE(probe->LogText()->IsEditable());

    EXPECT_EQ(probe->RecordCheck()->GetLabel(), "&Record");
    EXPECT_EQ(probe->RecordCheck()->GetId(), ID_RECORD);
    EXPECT_FALSE(probe->RecordCheck()->GetValue());
    EXPECT_FALSE(probe->Recording());
    EXPECT_EQ(probe->RecordStream(), nullptr);
    EXPECT_EQ(probe->PortIndex(), 0);
}

TEST_F(FrameStart, PollTimerRunsContinuouslyEvery20ms)
{
    wxTimer* timer = probe->Timer();
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_FALSE(timer->IsOneShot());
    EXPECT_EQ(timer->GetInterval(), 20);
    EXPECT_EQ(timer->GetId(), ID_TIMER);
    EXPECT_EQ(timer->GetOwner(), Frame());
}

TEST_F(FrameStart, TraceStartsFlatAtMidScaleOnARunningSingleSum)
{
    mpFXYVector* waves = probe->Waves();
    ASSERT_EQ(waves->GetPointCount(), 1000u);
    EXPECT_EQ(waves->GetName(), "Waves");
    EXPECT_TRUE(waves->GetContinuity());
    EXPECT_EQ(waves->GetX(0), 0.0);
    // The times are sums of a float step: 0.01f widened to double is 0.00999999977..., and after
    // 100 additions the rounding has grown to 0.99999934 instead of 1. Exact comparison pins that
    // arithmetic, so computing k * 0.01 in double would fail here.
    EXPECT_EQ(waves->GetX(1), 0.009999999776482582);
    EXPECT_EQ(waves->GetX(100), 0.9999993443489075);
    EXPECT_EQ(waves->GetX(999), 9.990133285522461);
    for (std::size_t k = 0; k < 1000; ++k)
        ASSERT_EQ(waves->GetY(k), 512.0) << k;
    EXPECT_EQ(probe->Xs().size(), 1000u);
    EXPECT_EQ(probe->Ys().size(), 1000u);
    // One step past the last point: 9.990133 + 0.01, the time after 1000 additions.
    EXPECT_EQ(static_cast<double>(probe->SampleTime()), 10.000133514404297);
    EXPECT_EQ(probe->SampleIndex(), 0);

    EXPECT_EQ(probe->ScaleX()->GetLabelFormat(), "%3.0f");
    EXPECT_EQ(probe->ScaleY()->GetLabelFormat(), "%3.0f");
    EXPECT_TRUE(probe->ScaleX()->GetName().empty());
    EXPECT_TRUE(probe->ScaleY()->GetName().empty());

    // The view is wider than the data, which ends at 9.99, and its height of 1024 puts the flat
    // 512 in the middle.
    const mpRect limits = probe->Plot()->GetViewport().GetLimits();
    EXPECT_EQ(limits.xMin, 0.0);
    EXPECT_EQ(limits.xMax, 11.0);
    EXPECT_EQ(limits.yMin, 0.0);
    EXPECT_EQ(limits.yMax, 1024.0);
    EXPECT_EQ(probe->Plot()->GetName(), "mathplot");
    EXPECT_EQ(probe->Plot()->GetParent(), Frame());
}

// One row per menu item; the menu's title is repeated in each row, so that a flat table can
// describe all the menus.
struct MenuEntry {
    const char* menu;
    const char* label;
    int id;
    const char* help;
};

TEST_F(FrameStart, MenuBarHoldsTheCommandsInOrder)
{
    const MenuEntry expected[] = {
        {"&File", "&SaveAs", ID_SAVEAS, "Open output PCM file"},
        {"&File", "&Quit\tAlt-F4", ID_QUIT, "Quit the application"},
        {"&Help", "&About\tF1", ID_ABOUT, "Show info about this application"},
        {"&Comm", "&Comm\tF1", ID_COMM, "Open Communication Port"},
        {"&Comm", "&Stop\tAlt-F4", ID_STOP, "Stop the Clock"},
    };
    wxMenuBar* bar = Frame()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    // Counts items across all menus, not within one: "&About" is the first item of menu 1 but row
    // 2 of the table.
    std::size_t next = 0;
    for (std::size_t m = 0; m < bar->GetMenuCount(); ++m) {
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            // Stops at a surplus item before the table is read past its end; a missing item shows
            // in the count after the loops.
            ASSERT_LT(next, std::size(expected));
            const MenuEntry& entry = expected[next++];
            EXPECT_EQ(bar->GetMenuLabel(m), entry.menu);
            EXPECT_EQ(item->GetItemLabel(), entry.label);
            EXPECT_EQ(item->GetId(), entry.id);
            EXPECT_EQ(item->GetHelp(), entry.help);
            EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
            EXPECT_TRUE(item->IsEnabled());
        }
    }
    EXPECT_EQ(next, std::size(expected));
}

TEST_F(FrameStart, KeepsItsMinimumSizeAndGivesExtraHeightToThePlot)
{
    EXPECT_EQ(Frame()->GetMinSize(), wxSize(800, 600));
    EXPECT_GE(Frame()->GetSize().x, 800);
    EXPECT_GE(Frame()->GetSize().y, 600);

    // Asking for less than the minimum must leave 800 x 600. The heights noted next start from
    // there, so the later growth to 800 is exactly 200.
    Frame()->SetSize(wxSize(400, 300));
    EXPECT_EQ(Frame()->GetSize(), wxSize(800, 600));

    const wxSize plotBefore = probe->Plot()->GetSize();
    const wxSize panelBefore = probe->Panel()->GetSize();
    const wxSize logBefore = probe->LogText()->GetSize();
    Frame()->SetSize(wxSize(900, 800));
    // The new layout may arrive only with a later size event, so the plot's growth is awaited
    // before anything is measured.
    ASSERT_TRUE(WaitFor([&] { return probe->Plot()->GetSize().y > plotBefore.y; }));
    EXPECT_EQ(probe->Plot()->GetSize().y - plotBefore.y, 200);
    EXPECT_EQ(probe->Panel()->GetSize().y, panelBefore.y);
    EXPECT_EQ(probe->LogText()->GetSize().y, logBefore.y);
    const int clientWidth = Frame()->GetClientSize().x;
    EXPECT_EQ(probe->Plot()->GetSize().x, clientWidth);
    EXPECT_EQ(probe->Panel()->GetSize().x, clientWidth);
    EXPECT_EQ(probe->LogText()->GetSize().x, clientWidth);
    // The strip is as tall as the check box in it.
    EXPECT_EQ(probe->Panel()->GetSize().y, probe->RecordCheck()->GetSize().y);
}

TEST_F(FrameStart, AboutShowsTheBuildInformation)
{
    ShownMessage about;
    wxTEST_DIALOG(Command(ID_ABOUT), ExpectMessage(about));
    ASSERT_TRUE(about.shown);
    EXPECT_EQ(about.caption, "Welcome to..(04/14/2013)");
    // The version comes from the wxWidgets headers the test is built with, so only the platform
    // and Unicode part is fixed text.
    EXPECT_EQ(about.message, wxString(wxVERSION_STRING) + "-Linux-Unicode build");
    EXPECT_EQ(about.message, Frame()->BuildInfoText());
    EXPECT_TRUE(about.style & wxOK);
    EXPECT_FALSE(about.style & wxCANCEL);
}

// A log target that keeps what reaches it.
class KeepingLog : public wxLog {
public:
    wxString text;

protected:
    // wxLog calls this with the finished line, time prefix included, which is why the text is
    // searched and not compared whole.
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { text << msg << "\n"; }
};

class FrameClosing : public FrameFixture {
protected:
    // The target must be active before the fixture builds the window, so that it is the one the
    // window finds and has to give back.
    void SetUp() override
    {
        m_keeping = new KeepingLog;
        m_earlier = wxLog::SetActiveTarget(m_keeping);
        FrameFixture::SetUp();
    }

    // The window goes first, while the target it hands back still exists. SetActiveTarget() then
    // returns the target being replaced, which is deleted here.
    void TearDown() override
    {
        FrameFixture::TearDown();
        delete wxLog::SetActiveTarget(m_earlier);
    }

    // Ends the frame as the toolkit does after Destroy(): at idle time.
    bool FrameIsGone(wxWindow* frame)
    {
        // Comes before the wait, since the frame is deleted during it. From then on the pointer is
        // only compared with the list's entries, never followed.
        ForgetFrame();
        return WaitFor([&] { return wxTopLevelWindows.Find(frame) == nullptr; });
    }

    KeepingLog* m_keeping = nullptr;
    wxLog* m_earlier = nullptr;
};

TEST_F(FrameClosing, QuitEndsTheFrameAndGivesTheLogBack)
{
    wxWindow* frame = Frame();
    // Without this, the check after closing would also pass if the window had never replaced the
    // target.
    EXPECT_NE(wxLog::GetActiveTarget(), m_keeping);
    Command(ID_QUIT);
    // Destroy() on a top-level window only schedules the deletion, so at this point the frame
    // still exists.
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
    ASSERT_TRUE(FrameIsGone(frame));
    EXPECT_EQ(wxLog::GetActiveTarget(), m_keeping);
    wxLogMessage("after the frame");
    wxLog::FlushActive();
    EXPECT_TRUE(m_keeping->text.Contains("after the frame"));
}

TEST_F(FrameClosing, CloseRequestEndsTheFrameWithoutAsking)
{
    wxWindow* frame = Frame();
    // Any dialog here would fail the test: the hook expects none.
    wxTestingModalHook noDialogs;
    EXPECT_TRUE(frame->Close(true));
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
    ASSERT_TRUE(FrameIsGone(frame));
    EXPECT_EQ(wxLog::GetActiveTarget(), m_keeping);
}

class FrameState : public FrameFixture {};

// A window's decoder dies with it: a low character left pending in one
// window is not completed in the next one built in the same process.
TEST_F(FrameState, ANewWindowStartsWithAFreshDecoder)
{
    probe->Decode(reinterpret_cast<const unsigned char*>("v"), 1);
    DestroyFrame();
    // Called by hand for a second window in the same test; `probe` then refers to the new one.
    SetUp();
    probe->Decode(reinterpret_cast<const unsigned char*>("3"), 1);
    EXPECT_EQ(probe->SampleIndex(), 1);
    // The trace starts at 512, so a 0 here shows that the lone character did store a sample.
    EXPECT_EQ(probe->Waves()->GetY(0), 0.0) << "a high character first gives 0";
}

TEST(App, OnInitShowsTheMainWindow)
{
    // Must be read before `app` is constructed, because a wxApp's constructor makes itself the
    // current instance.
    wxApp* running = wxTheApp;
    {
        // Not the running application: only its OnInit is used. Its
        // destructor clears the toolkit's instance, given back below.
        wxPennantApp app;
        EXPECT_TRUE(app.OnInit());
    }
    wxApp::SetInstance(running);
    // New top-level windows are appended to the list, so the last entry is the one OnInit has just
    // made.
    auto* frame = dynamic_cast<wxTopLevelWindow*>(wxTopLevelWindows.GetLast()->GetData());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "wxPennant");
    EXPECT_TRUE(frame->IsShown());
    frame->Destroy();
    // Lets the scheduled deletion happen now, so that the window doesn't linger into a later test.
    EXPECT_TRUE(WaitFor([&] { return wxTopLevelWindows.Find(frame) == nullptr; }));
}

} // namespace
