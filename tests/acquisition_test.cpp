// Comm > Comm and Stop, and the poll cycle that decodes what the board
// sends into the trace: a real window, a pseudo-terminal for the board.
#include "AcquisitionFixture.h"
#include "BoardWaveform.h"
#include "BoardProcess.h"
#include "PcmSample.h"
#include "serial.h"

#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <fcntl.h>
#include <poll.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace {

// The texts of the static labels inside a window.
wxString StaticTexts(wxWindow* window)
{
    // Goes depth first, so labels inside nested panels are included, each followed by a line
    // break.
    wxString texts;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            texts << label->GetLabel() << "\n";
        texts << StaticTexts(child);
    }
    return texts;
}

// The first list box in depth-first order, or null when the window holds none.
wxListBox* FindListBox(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* list = dynamic_cast<wxListBox*>(child))
            return list;
        if (wxListBox* list = FindListBox(child))
            return list;
    }
    return nullptr;
}

// How long a check that nothing more comes from the program waits: the
// start character is sent before Comm > Comm returns.
constexpr std::chrono::milliseconds kNothingMore(300);

class Comm : public AcquisitionFixture {};

// Opens the dialog twice and cancels it both times; the hook reads the dialog's contents while it
// is up.
TEST_F(Comm, OffersFifteenPortsWithComm3Preselected)
{
    std::vector<wxString> choices;
    int preselected = -1;
    wxString caption, message;
    // A failed ASSERT in here leaves only the lambda, not the test. The choices then stay empty,
    // and the size check after the dialog stops the test.
    auto inspect = [&](wxSingleChoiceDialog* dialog) {
        preselected = dialog->GetSelection();
        caption = dialog->GetTitle();
        message = StaticTexts(dialog);
        auto* list = FindListBox(dialog);
        ASSERT_NE(list, nullptr);
        for (unsigned i = 0; i < list->GetCount(); ++i)
            choices.push_back(list->GetString(i));
    };
    for (int round = 0; round < 2; ++round) {
        // The lambda appends to the captured vector, so without this the second round would hold
        // 30 entries.
        choices.clear();
        wxTEST_DIALOG(Command(ID_COMM), ExpectSingleChoice(-1, wxID_CANCEL, inspect));
        // Fatal, because the loop below indexes 15 entries.
        ASSERT_EQ(choices.size(), 15u);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(choices[static_cast<std::size_t>(i)], wxString::Format("Comm%d", i + 1));
        // The selection counts from 0, so 2 is Comm3.
        EXPECT_EQ(preselected, 2) << "every call starts from Comm3";
        EXPECT_EQ(caption, "Please select a Comm Portr value");
        EXPECT_TRUE(message.Contains("Comm Port where Launchpad is connected")) << message;
        EXPECT_TRUE(message.Contains("Select one value only")) << message;
    }
}

TEST_F(Comm, OkOpensThePortLogsAndSendsOneStartCharacter)
{
    ChooseComm(5);
    // Ports are named from 1 but indexed from 0: Comm5 is index 4.
    EXPECT_EQ(probe->PortIndex(), 4);
    EXPECT_TRUE(LogText().Contains("Serial Port Acquired"));
    // The whole vector is compared, so a second start character received within the wait fails the
    // test as well as a missing one.
    EXPECT_EQ(board->Receive(1, kNothingMore), std::vector<unsigned char>{'3'});
    wxTimer* timer = probe->Timer();
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_EQ(timer->GetInterval(), 300);
    // A one-shot timer would poll the board once and then fall silent.
    EXPECT_FALSE(timer->IsOneShot());
}

// Root opens any device: while one lives, this process does so no more
// than its user could.
class WithoutRootsDeviceAccess {
public:
    // Saves the capabilities, then clears the two that let root pass file permission checks. For a
    // user who has neither, nothing changes.
    WithoutRootsDeviceAccess()
    {
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        // Both capability numbers are below 32, so their bits are in the first of the two words.
        // Only the effective set is lowered: the permitted set keeps them, which is what lets the
        // destructor raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &m_header, lowered);
    }
    ~WithoutRootsDeviceAccess() { syscall(SYS_capset, &m_header, m_saved); }

private:
    // Version 3 of the interface passes 64 capability bits as two 32-bit structures, hence the
    // arrays of two. The pid 0 means the calling thread.
    __user_cap_header_struct m_header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
};

// Each failure class: the box as it always was, why it failed under it, in
// the words of the line on standard error, and the pane left as it was.
TEST_F(Comm, APortThatCannotOpenShowsWhyInTheBoxAndLogsNothing)
{
    // Another open file holds this one's lock, as another program would.
    PtyPair held;
    const int holder = open(held.DevicePath().c_str(), O_RDWR | O_NOCTTY);
    // flock locks belong to the open file and not to the process, so the program's own open of
    // this device is refused although the holder is in the same process.
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    PtyPair forbidden;
    // Mode 0 denies even the owner, so the open fails with EACCES once the capabilities are
    // lowered.
    ASSERT_EQ(chmod(forbidden.DevicePath().c_str(), 0), 0);
    struct Case {
        std::string device;
        const char* why; // after the device
    };
    // The cases reach different exits of serial_backend_open: open fails with ENOENT, isatty
    // refuses /dev/null, flock finds the lock taken, and open fails with EACCES.
    const Case cases[] = {
        {"/dev/wxpennant-no-such-device",
         "No such file or directory; is the board plugged in, and is this its port?"},
        {"/dev/null", "Inappropriate ioctl for device; it is not a serial port"},
        {held.DevicePath(), "Resource temporarily unavailable; another program holds the port: "
                            "close it and choose the port again"},
        {forbidden.DevicePath(), "Permission denied; your user must be in the dialout group: sudo "
                                 "usermod -aG dialout $USER, then log in again"},
    };
    for (const Case& c : cases) {
        // Each case maps the same port anew, which works because the map is built again on every
        // open.
        MapCom(7, c.device);
        ShownMessage box;
        const wxString logBefore = LogText();
        testing::internal::CaptureStderr();
        {
            // The inner block limits the lowered rights to the command itself; they are back
            // before the results are checked.
            WithoutRootsDeviceAccess asAUser;
            wxTEST_DIALOG(Command(ID_COMM), ExpectSingleChoice(6, wxID_OK), ExpectMessage(box));
        }
        const std::string error = testing::internal::GetCapturedStderr();
        const std::string why = "cannot open " + c.device + ": " + c.why;
        // Without a box the fields compared below would hold nothing from this case.
        ASSERT_TRUE(box.shown) << c.device;
        EXPECT_EQ(box.caption, "Got string");
        EXPECT_EQ(box.message, "Can not open Comm7");
        EXPECT_EQ(box.extended, why);
        EXPECT_TRUE(box.style & wxOK);
        EXPECT_FALSE(box.style & wxCANCEL);
        // An exact comparison, so any further line on standard error fails the test too.
        EXPECT_EQ(error, "wxpennant: COM7: " + why + "\n");
        EXPECT_EQ(LogText(), logBefore) << c.device;
        // The failed choice is still remembered as the chosen port: Comm7 is index 6.
        EXPECT_EQ(probe->PortIndex(), 6);
        EXPECT_EQ(probe->Timer()->GetInterval(), 300);
        // Polling goes on although no port is open.
        EXPECT_TRUE(probe->Timer()->IsRunning());
    }
    // Closing the holder releases its lock.
    close(holder);
}

// What the ports file had wrong goes with the failure: into the box and
// onto standard error, at every failed Comm > Comm, never into the pane.
TEST_F(Comm, APortsFilesBadLinesGoIntoTheFailureBoxNotThePane)
{
    WritePortsFile("COM7=/dev/wxpennant-no-such-device\nCOM7 is the board\n");
    const std::string told =
        PortsFilePath() + ":2: not a COM<n>=<device> line, skipped: COM7 is the board";
    const wxString logBefore = LogText();
    // The file is read again on every open, so the second failure has to report the bad line
    // again.
    for (int round = 0; round < 2; ++round) {
        ShownMessage box;
        testing::internal::CaptureStderr();
        wxTEST_DIALOG(Command(ID_COMM), ExpectSingleChoice(6, wxID_OK), ExpectMessage(box));
        const std::string error = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.message, "Can not open Comm7");
        EXPECT_TRUE(box.extended.StartsWith("cannot open /dev/wxpennant-no-such-device: "))
            << box.extended;
        // The reason for the failure comes first and the file's problems follow on lines of their
        // own.
        EXPECT_TRUE(box.extended.EndsWith("\n" + told)) << box.extended;
        EXPECT_NE(error.find("wxpennant: " + told + "\n"), std::string::npos) << error;
        EXPECT_NE(error.find("wxpennant: COM7: cannot open"), std::string::npos) << error;
    }
    EXPECT_EQ(LogText(), logBefore);
}

// An unusable ports file is not a failure to open: the message goes into the pane and the port is
// opened from the environment.
TEST_F(Comm, APortsFileThatIsNoneIsToldInThePaneAndThePortStillOpens)
{
    // A named pipe would hold the window if the open waited for a writer.
    ASSERT_EQ(mkfifo(PortsFilePath().c_str(), 0600), 0);
    // From here the FIFO opens at once because of O_NONBLOCK, and the S_ISREG check then turns it
    // away.
    testing::internal::CaptureStderr();
    ChooseComm(kBoardPort);
    const std::string error = testing::internal::GetCapturedStderr();
    const std::string told = PortsFilePath() + ": not a regular file: the ports file is not used";
    EXPECT_TRUE(LogText().Contains(told)) << LogText();
    EXPECT_TRUE(LogText().Contains("Serial Port Acquired")) << "COM5 comes from the environment";
    // The one message is all that standard error may hold.
    EXPECT_EQ(error, "wxpennant: " + told + "\n");
}

// Comm > Comm starts the timer again even when the dialog is cancelled, but it must not reopen the
// port that Stop closed.
TEST_F(Comm, CancelAfterStopRestartsTheTimerAndLeavesThePortClosed)
{
    ChooseComm(5);
    Command(ID_STOP);
    EXPECT_FALSE(probe->Timer()->IsRunning());
    // No descriptor on the device means that Stop really closed the port and did not merely end
    // the polling.
    EXPECT_EQ(DescriptorsOn(board->DevicePath()), 0);
    wxTEST_DIALOG(Command(ID_COMM), ExpectSingleChoice(-1, wxID_CANCEL));
    EXPECT_TRUE(probe->Timer()->IsRunning());
    EXPECT_EQ(probe->Timer()->GetInterval(), 300);
    EXPECT_EQ(DescriptorsOn(board->DevicePath()), 0);
    // Cancel keeps the earlier choice, Comm5.
    EXPECT_EQ(probe->PortIndex(), 4);
}

TEST_F(Comm, StopBeforeAnyCommOnlyStopsTheTimer)
{
    const wxString logBefore = LogText();
    // A hook without expectations fails the test if any modal dialog appears.
    wxTestingModalHook noDialogs;
    // Sent twice, so that a Stop with the timer already stopped and no port open is covered too.
    Command(ID_STOP);
    Command(ID_STOP);
    EXPECT_FALSE(probe->Timer()->IsRunning());
    EXPECT_EQ(LogText(), logBefore);
    EXPECT_EQ(probe->PortIndex(), 0);
}

// Covers the change to another port and the renewed choice of the port already open.
TEST_F(Comm, ChoosingAgainClosesTheEarlierPortFirst)
{
    ChooseComm(5);
    PtyPair second;
    MapCom(2, second.DevicePath());
    ChooseComm(2);
    // The count on the first device has to drop to 0, or each change of port would leave a
    // descriptor and its lock behind.
    EXPECT_EQ(DescriptorsOn(board->DevicePath()), 0);
    EXPECT_EQ(DescriptorsOn(second.DevicePath()), 1);
    // And the same port again opens again.
    ChooseComm(2);
    // The order shows here: had the new open come before the close, the program's own lock would
    // have refused it.
    EXPECT_EQ(DescriptorsOn(second.DevicePath()), 1);
    // One start character for each of the two times this port was opened.
    EXPECT_EQ(second.Receive(2, kNothingMore), (std::vector<unsigned char>{'3', '3'}));
}

// These tests run the ticks themselves, so each one decides which bytes a tick finds.
class PollCycle : public AcquisitionFixture {
protected:
    void SetUp() override
    {
        AcquisitionFixture::SetUp();
        AcquireWithTicksTakenOver();
    }

    // Steps of 37 modulo 1024 stay between 0 and 1023 and do not repeat within 1024 samples, so a
    // shifted or swapped sample shows up. Sample 28, for example, is 1036 - 1024 = 12.
    std::vector<int> Ramp(int count, int from = 0)
    {
        std::vector<int> samples;
        for (int i = 0; i < count; ++i)
            samples.push_back((from + i * 37) % 1024);
        return samples;
    }
};

TEST_F(PollCycle, SamplesLandAtTheWritePositionWithTheirTime)
{
    const std::vector<int> samples = Ramp(300);
    board->Send(EncodeSamples(samples));
    // A sample travels as two characters, so 300 samples are 600 bytes. All must be there before
    // the tick for the count of repaints to mean anything.
    ASSERT_TRUE(Waiting(600));
    // One repaint for the whole batch, not one for each sample.
    EXPECT_EQ(TickAndCountRepaints(), 1);
    EXPECT_EQ(probe->SampleIndex(), 300);
    mpFXYVector* waves = probe->Waves();
    for (std::size_t k = 0; k < samples.size(); ++k) {
        ASSERT_EQ(waves->GetY(k), samples[k]) << k;
        // The time is rounded to float before it is stored as double, so the expected value takes
        // the same way round; comparing with k * 0.01 directly would fail for most k.
        ASSERT_EQ(waves->GetX(k), static_cast<double>(static_cast<float>(k * 0.01))) << k;
    }
    // The first point after the write position still has its start-up value.
    EXPECT_EQ(waves->GetY(300), 512.0);
    EXPECT_EQ(waves->GetX(999), 9.990133285522461); // untouched: still the start-up sum
    // The PCM value follows the last sample of the batch.
    EXPECT_EQ(probe->PcmSample(), PcmPattern(samples.back()));
    // The start-up copies are not the trace.
    EXPECT_EQ(probe->Ys()[0], 512.0);
}

TEST_F(PollCycle, ATickThatCompletesNoSampleChangesNothingAndPaintsNothing)
{
    // What the port dialog uncovered as it closed is painted first.
    TickAndCountRepaints();
    // A low character alone; the sample needs the high character that follows it.
    board->Send("v");
    ASSERT_TRUE(Waiting(1));
    EXPECT_EQ(TickAndCountRepaints(), 0);
    EXPECT_EQ(probe->SampleIndex(), 0);
    // This tick finds no input at all, and it must not drop the low character that is waiting.
    EXPECT_EQ(TickAndCountRepaints(), 0);
    EXPECT_EQ(probe->SampleIndex(), 0);
    // The pending low character survived the empty tick.
    board->Send("3");
    ASSERT_TRUE(Waiting(1));
    TickAndCountRepaints();
    // The two characters, though read in different ticks, make the one sample 700.
    EXPECT_EQ(probe->SampleIndex(), 1);
    EXPECT_EQ(probe->Waves()->GetY(0), 700.0);
}

TEST_F(PollCycle, FifteenHundredSamplesInOneTickWrapAroundWithOneRepaint)
{
    // Fills the trace exactly once, which brings the write position back to 0.
    const std::vector<int> first = Ramp(1000);
    board->Send(EncodeSamples(first));
    ASSERT_TRUE(Waiting(2000));
    TickAndCountRepaints();
    ASSERT_EQ(probe->SampleIndex(), 0);
    EXPECT_EQ(probe->Waves()->GetY(999), first[999]);

    // Starts from 5 instead of 0, so values left over from the first batch differ from the new
    // ones.
    const std::vector<int> samples = Ramp(1500, 5);
    board->Send(EncodeSamples(samples));
    // 3000 bytes are below the 4095 that one tick takes, so a single tick can read them all.
    ASSERT_TRUE(Waiting(3000));
    EXPECT_EQ(TickAndCountRepaints(), 1);
    // 1500 samples from position 0 go round once and end at 500.
    EXPECT_EQ(probe->SampleIndex(), 500);
    for (std::size_t k = 0; k < 1000; ++k) {
        // The last 500 samples overwrite the first 500: point 0 holds samples[1000], while point
        // 500 still holds samples[500].
        const int expected = k < 500 ? samples[1000 + k] : samples[k];
        ASSERT_EQ(probe->Waves()->GetY(k), expected) << k;
    }
    // Wrapping reuses the points and adds none.
    EXPECT_EQ(probe->Waves()->GetPointCount(), 1000u);
}

TEST_F(PollCycle, ATickTakesAtMost4095BytesAndTheRestComesNext)
{
    const std::vector<int> samples = Ramp(2500);
    const std::vector<unsigned char> wire = EncodeSamples(samples);
    // The line may not have room for all 5000 bytes at once. On a thread of its own, a send that
    // has to wait can go on after the first tick has made room.
    std::thread sender([&] { board->Send(wire); });
    ASSERT_TRUE(Waiting(4095));
    probe->Tick();
    // 4095 bytes: 2047 samples and one low character waiting for its pair.
    EXPECT_EQ(probe->SampleIndex(), 2047 % 1000);
    // After the join every byte has been sent, so the rest can be counted exactly.
    sender.join();
    // 905 bytes remain. With the waiting low character they make 453 samples, and 2047 + 453 =
    // 2500.
    ASSERT_TRUE(Waiting(static_cast<int>(wire.size()) - 4095));
    probe->Tick();
    EXPECT_EQ(probe->SampleIndex(), 2500 % 1000);
    // Points 0 to 499 hold samples 2000 to 2499, and points 500 to 999 hold samples 1500 to 1999.
    for (std::size_t k = 0; k < 1000; ++k)
        ASSERT_EQ(probe->Waves()->GetY(k), samples[2000 + k < 2500 ? 2000 + k : 1000 + k]) << k;
}

class Lifecycle : public AcquisitionFixture {};

TEST_F(Lifecycle, ClosingTheWindowStopsTheTimerThenClosesThePort)
{
    ChooseComm(kBoardPort);
    ASSERT_EQ(DescriptorsOn(board->DevicePath()), 1);
    DestroyFrame();
    // Waited for rather than checked once, as the window may still be closing when DestroyFrame
    // returns.
    ASSERT_TRUE(WaitFor([&] { return DescriptorsOn(board->DevicePath()) == 0; }));
    // The board sees the hang-up.
    struct pollfd pfd = {board->BoardFd(), POLLIN, 0};
    // The unread start character can make the descriptor ready as well, so a result of 1 proves
    // little and the hang-up bit is checked by itself. poll reports POLLHUP without being asked
    // for it.
    ASSERT_EQ(poll(&pfd, 1, static_cast<int>(kPatience.count())), 1);
    EXPECT_TRUE(pfd.revents & POLLHUP);
}

// Here the program's own timer does the polling, so the test waits for results and runs no ticks.
TEST_F(Lifecycle, UnpluggingMidStreamIsSurvivedAndAReplugWorks)
{
    ChooseComm(kBoardPort);
    board->Send(EncodeSamples({100, 200, 300}));
    ASSERT_TRUE(WaitFor([&] { return probe->SampleIndex() == 3; }));
    board->Unplug();
    // The program notices on its next poll and lets the device go.
    ASSERT_TRUE(WaitFor([&] { return DescriptorsOn(board->DevicePath()) == 0; }));
    EXPECT_TRUE(probe->Timer()->IsRunning());
    // The samples already drawn stay, and the write position with them.
    EXPECT_EQ(probe->SampleIndex(), 3);

    board = std::make_unique<PtyPair>();
    // The new pseudo-terminal can have another path, so the port has to be mapped again before it
    // is chosen.
    MapCom(kBoardPort, board->DevicePath());
    ChooseComm(kBoardPort);
    EXPECT_EQ(board->Receive(1), std::vector<unsigned char>{'3'});
    board->Send(EncodeSamples({400}));
    // The trace goes on at position 3 and does not start over.
    ASSERT_TRUE(WaitFor([&] { return probe->SampleIndex() == 4; }));
    EXPECT_EQ(probe->Waves()->GetY(3), 400.0);
}

// The whole path with a separate board process: its waveform is computed again here and compared
// point by point.
TEST_F(Lifecycle, TheSimulatedBoardSweepsItsWaveformAcrossTheTrace)
{
    // This local board hides the fixture's pseudo-terminal of the same name for the rest of the
    // test.
    BoardProcess board(PENNANT_BOARD_PATH, {"--wave", "square", "--count", "1200", "--speed", "4"});
    ASSERT_FALSE(board.DevicePath().empty());
    MapCom(kBoardPort, board.DevicePath());

    ChooseComm(kBoardPort);
    // 1200 samples: one full sweep and 200 into the next.
    ASSERT_TRUE(WaitFor([&] { return probe->SampleIndex() == 200; }));
    WaveSettings square;
    square.shape = WaveShape::Square;
    for (std::size_t k = 0; k < 1000; ++k) {
        // The number of the sample that point k must show after the wrap: point 0 shows sample
        // 1000 and point 199 sample 1199, while point 200 still shows sample 200.
        const long long n = k < 200 ? 1000 + static_cast<long long>(k) : static_cast<long long>(k);
        ASSERT_EQ(probe->Waves()->GetY(k), WaveSample(square, n)) << k;
    }
    Command(ID_STOP);
    // With the port closed the board ends by itself.
    EXPECT_TRUE(board.Wait());
    // The board's own count confirms that the whole waveform went out.
    EXPECT_EQ(board.SentSamples(), 1200);
}

class Link : public AcquisitionFixture {
protected:
    // Counts how often a text occurs in the pane, so a test can tell a message given once from one
    // that is repeated.
    int Count(const wxString& text) const
    {
        int count = 0;
        for (size_t at = LogText().find(text); at != wxString::npos;
             at = LogText().find(text, at + 1))
            ++count;
        return count;
    }
};

// The pending low character belongs to one connection; kept across a reopen, it would pair with a
// byte from another board.
TEST_F(Link, ALowCharacterLeftByOneBoardMakesNoSampleWithTheNext)
{
    AcquireWithTicksTakenOver();
    // The first board's last byte is the low character of 63.
    std::vector<unsigned char> wire = EncodeSamples({100, 63});
    wire.pop_back();
    board->Send(wire);
    // Three of the four bytes: the sample 100 and half of the next.
    ASSERT_TRUE(Waiting(3));
    probe->Tick();
    ASSERT_EQ(probe->SampleIndex(), 1);
    Command(ID_STOP);

    // The next one's first byte is the high character of 640.
    board = std::make_unique<PtyPair>();
    MapCom(kBoardPort, board->DevicePath());
    AcquireWithTicksTakenOver();
    wire = EncodeSamples({640, 200});
    // Without its first byte the stream starts in the middle of a sample, as when a board is
    // already sending.
    wire.erase(wire.begin());
    board->Send(wire);
    ASSERT_TRUE(Waiting(3));
    probe->Tick();
    // The position would be 3 even if the old low character had been paired with the new high one.
    // The value at point 1 tells the two apart.
    ASSERT_EQ(probe->SampleIndex(), 3);
    EXPECT_EQ(probe->Waves()->GetY(1), 100.0) << "a lone high character repeats the last sample";
    EXPECT_EQ(probe->Waves()->GetY(2), 200.0);
}

TEST_F(Link, WhatTheBoardSentWhileThePortWasClosedIsNotShown)
{
    AcquireWithTicksTakenOver();
    Command(ID_STOP);
    board->Send(EncodeSamples({1, 2, 3, 4, 5}));
    // The ten bytes must be queued before the port is opened again; arriving later they would be
    // new data and rightly shown.
    ASSERT_TRUE(board->WaitUntilQueued(10));
    AcquireWithTicksTakenOver();
    probe->Tick();
    // Nothing of the five samples was drawn, so opening the port dropped what was queued.
    EXPECT_EQ(probe->SampleIndex(), 0);
    board->Send(EncodeSamples({6}));
    ASSERT_TRUE(Waiting(2));
    probe->Tick();
    // Data sent after the open is shown, so the drop happens once and does not swallow the stream.
    EXPECT_EQ(probe->SampleIndex(), 1);
    EXPECT_EQ(probe->Waves()->GetY(0), 6.0);
}

TEST_F(Link, SilenceDataAgainAndAHangUpAreEachToldOnce)
{
    const wxString silent = "Comm5 (" + board->DevicePath() + "): nothing has arrived for 5 s";
    ChooseComm(kBoardPort);
    // The program's own timer has to run through the 5 seconds of silence, so this wait takes that
    // long.
    ASSERT_TRUE(WaitFor([&] { return Count(silent) >= 1; })) << LogText();
    // More ticks in the same silence must not repeat the message.
    RunTicks(4);
    EXPECT_EQ(Count(silent), 1) << "once per silence";
    // The return of data is reported only after a silence was.
    EXPECT_EQ(Count("data is arriving again"), 0);

    board->Send(EncodeSamples({1, 2}));
    ASSERT_TRUE(WaitFor([&] { return Count("Comm5: data is arriving again.") == 1; }))
        << LogText();

    const wxString hungUp = "Comm5 (" + board->DevicePath() + ") hung up";
    board->Unplug();
    ASSERT_TRUE(WaitFor([&] { return Count(hungUp) == 1; })) << LogText();
    EXPECT_TRUE(LogText().Contains("Choose Comm > Comm once the board is back.")) << LogText();
    RunTicks(4);
    // The hang-up closed the port, so later ticks have no device on which to find it again.
    EXPECT_EQ(Count(hungUp), 1);
    EXPECT_EQ(Count(silent), 1) << "a closed port is not silent";
}

TEST_F(Link, StopAndAFailedOpenTellNothingMore)
{
    ChooseComm(kBoardPort);
    Command(ID_STOP);
    MapCom(7, "/dev/wxpennant-no-such-device");
    ShownMessage box;
    wxTEST_DIALOG(Command(ID_COMM), ExpectSingleChoice(6, wxID_OK), ExpectMessage(box));
    // Taken after the failed open, so only what the later ticks write can make a difference.
    const wxString logBefore = LogText();
    RunTicks(4);
    EXPECT_EQ(LogText(), logBefore);
}

// The start character cannot be sent here. serial_backend_write waits no longer than its limit and
// then returns the count written, so a full line delays the open but does not fail it.
TEST_F(Link, CommOntoADeviceThatTakesNoOutputLeavesTheWindowAnswering)
{
    // Nobody reads the board's end: fill the line until it takes no more.
    const int device = open(board->DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(device, 0);
    const std::vector<unsigned char> block(4096, 'x');
    // The descriptor is non-blocking, so the write that finds the line full returns -1 and ends
    // the loop; a blocking one would wait here for good.
    while (write(device, block.data(), block.size()) > 0) {
    }
    close(device);

    ChooseComm(kBoardPort);
    // The port counts as acquired even though the board did not take the start character.
    EXPECT_TRUE(LogText().Contains("Serial Port Acquired"));
    EXPECT_TRUE(Answers());
}

} // namespace
