// The main window: the plot, the Record strip and the log pane, the menus,
// and everything the poll timer does.
#ifndef FRAME_WXPENNANTMAIN_H
#define FRAME_WXPENNANTMAIN_H

#include "LinkMonitor.h"
#include "Recording.h"
#include "SampleDecoder.h"

#include <wx/frame.h>

#include <vector>

class mpFXYVector;
class mpScaleX;
class mpScaleY;
class mpWindow;
class wxArrayString;
class wxCheckBox;
class wxLog;
class wxPanel;
class wxTextCtrl;
class wxTimer;
class wxTimerEvent;

class wxPennantFrame : public wxFrame {
public:
    // Points in the trace: the latest samples, swept from left to right.
    static constexpr int kTracePoints = 1000;

    wxPennantFrame(wxFrame* parent, const wxString& title);
    ~wxPennantFrame() override;

    // The About box's message: the toolkit's version, the platform and the
    // character build.
    wxString BuildInfoText();

private:
    void OnClose(wxCloseEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnComm(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);

    void CreateMenus();
    void CreateLogPane();
    void LayOut();
    void SetUpPlot();
    // A tick's work on the bytes it received: no I/O but the recording.
    void DecodeReceived(const unsigned char* bytes, int count);
    void HandleSample(int sample);
    void StoreSample(int sample);
    void RecordSample(int sample);
    void AdvanceSampleIndex();
    void RedrawPlot();
    // What the port's open had to tell besides its result, as lines; each
    // also written to standard error.
    wxArrayString TellOpenNotices() const;
    // The failure box, with why the open failed as its extended message.
    void ShowOpenFailure(const wxString& chosen, const wxArrayString& notices);
    // A line in the log pane for what the poll showed of the link.
    void ReportLink(int received);
    // The line, if any, in the log pane at its level.
    static void Log(const RecordingNote& note);

    int m_portIndex;
    mpWindow* m_plot;
    wxLog* m_oldLog;
    wxTextCtrl* m_logText;
    wxPanel* m_panel;
    wxCheckBox* m_recordCheck;
    wxTimer* m_timer;
    mpFXYVector* m_waves;
    mpScaleY* m_scaleY;
    mpScaleX* m_scaleX;
    int m_sampleIndex;
    float m_sampleTime;
    std::vector<double> m_xs;
    std::vector<double> m_ys;
    // One decoder for the one window: a pair split across two polls, or
    // across a Stop and a new Comm, is still completed.
    SampleDecoderState m_decoder;
    LinkMonitor m_link;
    // The output, the Record box's flag and the last PCM sample.
    Recording m_recorder;

    // The tests read the state above through this one class.
    friend class wxPennantFrameProbe;

    wxDECLARE_EVENT_TABLE();
};

#endif // FRAME_WXPENNANTMAIN_H
