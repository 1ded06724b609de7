// A fixture that builds the main window as the program does, shows it, and
// destroys it the way closing it does.
#ifndef TESTS_SUPPORT_FRAMEFIXTURE_H
#define TESTS_SUPPORT_FRAMEFIXTURE_H

#include "ExpectMessage.h"
#include "FrameProbe.h"
#include "GuiWait.h"
#include "wxPennantIds.h"
#include "wxPennantMain.h"

#include <gtest/gtest.h>

#include <wx/testing.h>
#include <wx/textctrl.h>

#include <memory>

class FrameFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxPennantFrame(nullptr, "wxPennant");
        m_frame->Show(true);
        probe = std::make_unique<wxPennantFrameProbe>(m_frame);
        ASSERT_TRUE(WaitFor([&] { return m_frame->IsShownOnScreen(); }));
    }

    void TearDown() override
    {
        if (m_frame != nullptr)
            DestroyFrame();
    }

    // Destroy() and the idle deletion that runs the teardown.
    void DestroyFrame()
    {
        m_frame->Destroy();
        m_frame = nullptr;
        probe.reset();
        RunEventsOnce();
    }

    // For a test that ends the frame itself.
    void ForgetFrame()
    {
        m_frame = nullptr;
        probe.reset();
    }

    wxPennantFrame* Frame() const { return m_frame; }

    wxString LogLine(int line) const { return probe->LogText()->GetLineText(line); }
    wxString LogText() const { return probe->LogText()->GetValue(); }

    void Command(int id) const { m_frame->ProcessCommand(id); }

    // The window still answers the user: Help > About brings its box up.
    bool Answers() const
    {
        ShownMessage about;
        wxTEST_DIALOG(Command(ID_ABOUT), ExpectMessage(about));
        return about.shown;
    }

    std::unique_ptr<wxPennantFrameProbe> probe;

private:
    wxPennantFrame* m_frame = nullptr;
};

#endif // TESTS_SUPPORT_FRAMEFIXTURE_H
