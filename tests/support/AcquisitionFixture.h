// The main window with a pseudo-terminal board on COM5, and the steps a
// user takes to acquire from it.
#ifndef TESTS_SUPPORT_ACQUISITIONFIXTURE_H
#define TESTS_SUPPORT_ACQUISITIONFIXTURE_H

#include "ComMap.h"
#include "DeviceQueue.h"
#include "ExpectMessage.h"
#include "ExpectSingleChoice.h"
#include "FrameFixture.h"
#include "PtyPair.h"
#include "WireFormat.h"
#include "mpFXYVector.h"
#include "mpWindow.h"

#include <wx/testing.h>
#include <wx/timer.h>

#include <memory>

class AcquisitionFixture : public FrameFixture {
protected:
    static constexpr int kBoardPort = 5; // COM5, index 4

    void SetUp() override
    {
        board = std::make_unique<PtyPair>();
        MapCom(kBoardPort, board->DevicePath());
        FrameFixture::SetUp();
        probe->Plot()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        Frame()->Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
            ++ticks;
            event.Skip();
        });
    }

    void TearDown() override
    {
        FrameFixture::TearDown();
        UnmapAllComs();
    }

    // Comm > Comm, the given entry and OK.
    void ChooseComm(int number)
    {
        wxTEST_DIALOG(Command(ID_COMM), ExpectSingleChoice(number - 1, wxID_OK));
    }

    // The board's port open and started, its start character taken, and
    // the ticks left to the test.
    void AcquireWithTicksTakenOver()
    {
        ChooseComm(kBoardPort);
        board->Receive(1);
        TakeOverTicks();
    }

    // Waits until the program's end of the port holds the bytes.
    bool Waiting(int bytes)
    {
        return WaitFor([&] { return BytesWaitingOn(board->DevicePath()) >= bytes; });
    }

    // The timer is stopped, so that only the test's ticks run.
    void TakeOverTicks() { probe->Timer()->Stop(); }

    // One tick, and the repaints it brought: what it asked for is painted
    // at once.
    int TickAndCountRepaints()
    {
        paints = 0;
        probe->Tick();
        probe->Plot()->Update();
        for (int i = 0; i < 5; ++i)
            RunEventsOnce();
        return paints;
    }

    // Lets the timer run so many more ticks.
    void RunTicks(int count)
    {
        const int until = ticks + count;
        ASSERT_TRUE(WaitFor([&] { return ticks >= until; }));
    }

    std::unique_ptr<PtyPair> board;
    int paints = 0;
    int ticks = 0; // the timer's, and the test's own
};

#endif // TESTS_SUPPORT_ACQUISITIONFIXTURE_H
