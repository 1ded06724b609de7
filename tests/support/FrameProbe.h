// What the tests read of the main window's state, and the one way they
// deliver a tick without waiting for the timer.
#ifndef TESTS_SUPPORT_FRAMEPROBE_H
#define TESTS_SUPPORT_FRAMEPROBE_H

#include "wxPennantMain.h"

#include <wx/timer.h>
#include <wx/wfstream.h>

class wxPennantFrameProbe {
public:
    explicit wxPennantFrameProbe(wxPennantFrame* frame) : m_frame(frame) {}

    int PortIndex() const { return m_frame->m_portIndex; }
    mpWindow* Plot() const { return m_frame->m_plot; }
    wxTextCtrl* LogText() const { return m_frame->m_logText; }
    wxPanel* Panel() const { return m_frame->m_panel; }
    wxCheckBox* RecordCheck() const { return m_frame->m_recordCheck; }
    wxFileOutputStream* RecordStream() const { return m_frame->m_recorder.Stream(); }
    bool Recording() const { return m_frame->m_recorder.Armed(); }
    int PcmSample() const { return m_frame->m_recorder.PcmSample(); }
    wxTimer* Timer() const { return m_frame->m_timer; }
    mpFXYVector* Waves() const { return m_frame->m_waves; }
    mpScaleX* ScaleX() const { return m_frame->m_scaleX; }
    mpScaleY* ScaleY() const { return m_frame->m_scaleY; }
    int SampleIndex() const { return m_frame->m_sampleIndex; }
    float SampleTime() const { return m_frame->m_sampleTime; }
    const std::vector<double>& Xs() const { return m_frame->m_xs; }
    const std::vector<double>& Ys() const { return m_frame->m_ys; }

    // One tick, routed through the event table as the timer's would be.
    void Tick() const
    {
        wxTimerEvent tick(*m_frame->m_timer);
        m_frame->ProcessWindowEvent(tick);
    }

    // A tick's work on the given bytes, without the port and the repaint.
    void Decode(const unsigned char* bytes, int count) const
    {
        m_frame->DecodeReceived(bytes, count);
    }

    // The tick's last step: the plot asked to repaint what changed.
    void Redraw() const { m_frame->RedrawPlot(); }

    // Records into the stream, which the frame then owns, as SaveAs and a
    // checked Record box would; for runs that choose no file in a dialog.
    // The name is the file's path, which the recording checks the stream
    // against (none: it is not). nullptr ends the recording.
    void RecordInto(wxFileOutputStream* stream, const wxString& name = wxString()) const
    {
        m_frame->m_recorder.Replace(stream, name);
        m_frame->m_recorder.Arm(stream != nullptr);
    }

private:
    wxPennantFrame* m_frame;
};

#endif // TESTS_SUPPORT_FRAMEPROBE_H
