#include "wxPennantMain.h"

#include "BoardLink.h"
#include "WireFormat.h"
#include "mpFXYVector.h"
#include "mpScaleX.h"
#include "mpScaleY.h"
#include "mpWindow.h"
#include "serial.h"
#include "wxPennantIds.h"

#include <wx/arrstr.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <array>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kStartupPollMs = 20;
constexpr int kAcquirePollMs = 300;
#ifdef __WXGTK__
constexpr int kLogPaneLines = 6;
#endif
// One poll asks for one byte less than the buffer holds.
constexpr int kPollBytes = 4095;
// A port that sends nothing for this long is probably the wrong one.
constexpr auto kSilenceLimit = std::chrono::seconds(5);

} // namespace

wxBEGIN_EVENT_TABLE(wxPennantFrame, wxFrame)
    EVT_CLOSE(wxPennantFrame::OnClose)
    EVT_MENU(ID_QUIT, wxPennantFrame::OnQuit)
    EVT_MENU(ID_ABOUT, wxPennantFrame::OnAbout)
    EVT_MENU(ID_COMM, wxPennantFrame::OnComm)
    EVT_TIMER(ID_TIMER, wxPennantFrame::OnTimer)
    EVT_MENU(ID_SAVEAS, wxPennantFrame::OnSaveAs)
    EVT_MENU(ID_STOP, wxPennantFrame::OnStop)
    EVT_CHECKBOX(ID_RECORD, wxPennantFrame::OnCheckBox)
wxEND_EVENT_TABLE()

wxPennantFrame::wxPennantFrame(wxFrame* parent, const wxString& title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              "frame"),
      m_portIndex(0), m_plot(nullptr), m_oldLog(nullptr), m_logText(nullptr), m_panel(nullptr),
      m_recordCheck(nullptr), m_timer(nullptr), m_waves(nullptr), m_scaleY(nullptr), m_scaleX(nullptr),
      m_sampleIndex(0), m_sampleTime(0.0f), m_link(kSilenceLimit)
{
    // On GTK every repaint of the plot is also a paint of the frame under
    // it, and for each the toolkit looks the theme's font and colours up
    // again: most of the cost of an idle repaint, 50 a second. They are
    // fixed once here, to the theme's own values.
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    SetOwnBackgroundColour(GetBackgroundColour());

    CreateMenus();

    CreateStatusBar(2);
    SetStatusText(_("Display Launchpad ADC Data V20130227"), 0);
    SetStatusText("QMN3817A Medical Instrumentation", 1);

    m_plot = new mpWindow(this, wxID_ANY, wxPoint(30, 30), wxDefaultSize, wxSUNKEN_BORDER);

    CreateLogPane();
    LayOut();

    SetUpPlot();

    m_timer = new wxTimer(this, ID_TIMER);
    m_timer->Start(kStartupPollMs, wxTIMER_CONTINUOUS);
}

wxPennantFrame::~wxPennantFrame()
{
    m_timer->Stop();
    serial_close(m_portIndex);
    m_recorder.Close();
    // Before the pane goes, so that no message can reach it any more.
    delete wxLog::SetActiveTarget(m_oldLog);
    delete m_timer;
}

// The log pane, where every log message of the process lands as a line.
void wxPennantFrame::CreateLogPane()
{
    m_logText = new wxTextCtrl(this, wxID_ANY, "This is Data log window.\n", wxPoint(0, 250),
                               wxDefaultSize, wxTE_MULTILINE, wxDefaultValidator, "text");
    m_logText->SetBackgroundColour(wxColour("wheat"));
#ifdef __WXGTK__
    // GTK gives a multi-line control a best height of about one line, too
    // little for its scroll bar (GTK complains on every redraw) and for the
    // lines a user wants to see. Elsewhere the toolkit's own height stands.
    m_logText->SetMinSize(wxSize(-1, kLogPaneLines * m_logText->GetCharHeight()));
#endif
    m_oldLog = wxLog::SetActiveTarget(new wxLogTextCtrl(m_logText));
}

// The Record check box on its panel, and the plot above the panel and the
// log pane.
void wxPennantFrame::LayOut()
{
    m_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    m_recordCheck = new wxCheckBox(m_panel, ID_RECORD, "&Record", wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, "check");
    m_recordCheck->SetValue(false);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_plot, 1, wxEXPAND | wxALL, 0);
    sizer->Add(m_panel, 0, wxEXPAND, 0);
    sizer->Add(m_logText, 0, wxEXPAND, 0);
    // In pixels at 100 % display scaling: as large on a scaled display.
    SetMinSize(FromDIP(wxSize(800, 600)));
    SetSizer(sizer);
    Centre(wxBOTH);
}

void wxPennantFrame::CreateMenus()
{
    wxMenu* fileMenu = new wxMenu(wxString());
    fileMenu->Append(ID_SAVEAS, _("&SaveAs"), _("Open output PCM file"));
    fileMenu->Append(ID_QUIT, _("&Quit\tAlt-F4"), _("Quit the application"));

    wxMenu* helpMenu = new wxMenu(wxString());
    helpMenu->Append(ID_ABOUT, _("&About\tF1"), _("Show info about this application"));

    wxMenu* commMenu = new wxMenu(wxString());
    commMenu->Append(ID_COMM, _("&Comm\tF1"), _("Open Communication Port"));
    commMenu->Append(ID_STOP, _("&Stop\tAlt-F4"), _("Stop the Clock"));

    wxMenuBar* menuBar = new wxMenuBar();
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(helpMenu, _("&Help"));
    menuBar->Append(commMenu, _("&Comm"));
    SetMenuBar(menuBar);
}

// The trace starts flat at mid-scale. Its X values are a running sum in
// single precision, as the board's time axis has always been built.
void wxPennantFrame::SetUpPlot()
{
    m_waves = new mpFXYVector("Waves", mpALIGN_NE);
    m_sampleTime = 0.0f;
    for (int k = 0; k < kTracePoints; ++k) {
        m_xs.push_back(m_sampleTime);
        m_ys.push_back(kAdcMidScale);
        m_sampleTime = static_cast<float>(m_sampleTime + 0.01);
    }
    m_waves->SetData(m_xs, m_ys);
    m_sampleIndex = 0;

    m_scaleX = new mpScaleX(wxString(), mpALIGN_BORDER_BOTTOM, true, mpX_NORMAL);
    m_scaleX->SetLabelFormat("%3.0f");
    m_scaleY = new mpScaleY(wxString(), mpALIGN_BORDER_LEFT, true);
    m_scaleY->SetLabelFormat("%3.0f");
    m_waves->SetContinuity(true);

    m_plot->AddLayer(m_scaleX, true);
    m_plot->AddLayer(m_scaleY, true);
    m_plot->AddLayer(m_waves, true);
    m_plot->Fit(0.0, 11.0, 0.0, kAdcFullScale + 1.0);

    std::array<double, 4> bbox;
    m_plot->GetBoundingBox(bbox.data());
    wxLogMessage("bounding box: X = %f, %f; Y = %f, %f", bbox[0], bbox[1], bbox[2], bbox[3]);
}

wxString wxPennantFrame::BuildInfoText()
{
    wxString info = wxVERSION_STRING;
#if defined(__WXMSW__)
    info << "-Windows";
#elif defined(__WXOSX__)
    info << "-macOS";
#else
    info << "-Linux";
#endif
    info << "-Unicode build";
    return info;
}

void wxPennantFrame::OnClose(wxCloseEvent&)
{
    Destroy();
}

void wxPennantFrame::OnQuit(wxCommandEvent&)
{
    Destroy();
}

void wxPennantFrame::OnAbout(wxCommandEvent&)
{
    wxMessageBox(BuildInfoText(), _("Welcome to..(04/14/2013)"), wxOK | wxCENTRE);
}

void wxPennantFrame::OnComm(wxCommandEvent&)
{
    wxArrayString choices;
    for (int i = 1; i <= SERIAL_OFFERED_PORT_COUNT; ++i)
        choices.Add(wxString::Format("Comm%d", i));

    wxSingleChoiceDialog dialog(this,
                                "Comm Port where Launchpad is connected\nSelect one value only",
                                "Please select a Comm Portr value", choices, nullptr,
                                wxCHOICEDLG_STYLE);
    dialog.SetSelection(SERIAL_PRESELECTED_COMM - 1);
    if (dialog.ShowModal() == wxID_OK) {
        const int chosen = dialog.GetSelection();
        // A connection left open here would be out of reach of Stop and of
        // the teardown, and re-choosing its port would fail.
        serial_close(m_portIndex);
        m_link.Closed();
        m_portIndex = chosen;
        const int failed = serial_open(m_portIndex, kLinkBaud);
        const wxArrayString notices = TellOpenNotices();
        if (failed != 0) {
            ShowOpenFailure(choices[chosen], notices);
        } else {
            // In the pane too, where a user who started the program from a
            // menu sees them.
            for (const wxString& line : notices)
                wxLogWarning("%s", line);
            wxLogMessage("Serial Port Acquired");
            ForgetPendingPair(m_decoder);
            m_link.Opened(LinkMonitor::Clock::now());
            serial_send_byte(m_portIndex, kStartCharacter);
        }
    }
    m_timer->Start(kAcquirePollMs, wxTIMER_CONTINUOUS);
}

// Such as a ports file that is not used: on standard error as the serial
// module's other words.
wxArrayString wxPennantFrame::TellOpenNotices() const
{
    wxArrayString lines;
    for (const wxString& line : wxSplit(serial_open_notice(m_portIndex), '\n', '\0')) {
        if (line.empty())
            continue;
        std::fprintf(stderr, "wxpennant: %s\n", static_cast<const char*>(line.utf8_str()));
        lines.Add(line);
    }
    return lines;
}

// The box names the port as the user chose it; why it failed, and what the
// open noticed besides, stand under it, and on standard error for whoever
// started the program from a terminal. Nothing goes to the pane.
void wxPennantFrame::ShowOpenFailure(const wxString& chosen, const wxArrayString& notices)
{
    wxString why = serial_open_failure(m_portIndex);
    if (!why.empty())
        std::fprintf(stderr, "wxpennant: COM%d: %s\n", m_portIndex + 1,
                     serial_open_failure(m_portIndex));
    for (const wxString& line : notices)
        why << (why.empty() ? "" : "\n") << line;
    wxMessageDialog box(this, "Can not open " + chosen, "Got string", wxOK | wxCENTRE);
    if (!why.empty())
        box.SetExtendedMessage(why);
    box.ShowModal();
}

void wxPennantFrame::OnStop(wxCommandEvent&)
{
    serial_close(m_portIndex);
    m_link.Closed();
    m_timer->Stop();
}

void wxPennantFrame::OnTimer(wxTimerEvent&)
{
    unsigned char buffer[kPollBytes + 1];
    const int received = serial_poll(m_portIndex, buffer, kPollBytes);
    // Before this tick's samples: those are the first the name will lack.
    Log(m_recorder.CheckOutput());
    DecodeReceived(buffer, received);
    ReportLink(received);
    RedrawPlot();
}

void wxPennantFrame::ReportLink(int received)
{
    const int port = m_portIndex + 1;
    switch (m_link.AfterPoll(serial_is_open(m_portIndex) != 0, received,
                             LinkMonitor::Clock::now())) {
    case LinkMonitor::Event::None:
        break;
    case LinkMonitor::Event::HungUp:
        wxLogWarning("Comm%d (%s) hung up: the board was unplugged or its device went away. "
                     "Choose Comm > Comm once the board is back.",
                     port, serial_device(m_portIndex));
        break;
    case LinkMonitor::Event::Silent:
        wxLogWarning("Comm%d (%s): nothing has arrived for %d s. Is the board on this port, "
                     "and is it running?",
                     port, serial_device(m_portIndex),
                     static_cast<int>(std::chrono::seconds(kSilenceLimit).count()));
        break;
    case LinkMonitor::Event::DataAgain:
        wxLogMessage("Comm%d: data is arriving again.", port);
        break;
    }
}

void wxPennantFrame::DecodeReceived(const unsigned char* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        int sample;
        if (DecodeWireByte(m_decoder, bytes[i], &sample))
            HandleSample(sample);
    }
}

// Every sample is stored, converted, recorded when armed, and then the
// write position moves on, in this order.
void wxPennantFrame::HandleSample(int sample)
{
    StoreSample(sample);
    RecordSample(sample);
    AdvanceSampleIndex();
}

void wxPennantFrame::StoreSample(int sample)
{
    const int k = m_sampleIndex;
    m_sampleTime = static_cast<float>(k * 0.01);
    m_waves->WritePoint(k, m_sampleTime, sample);
}

void wxPennantFrame::RecordSample(int sample)
{
    Log(m_recorder.Add(sample));
}

void wxPennantFrame::Log(const RecordingNote& note)
{
    switch (note.level) {
    case RecordingNote::Level::None:
        break;
    case RecordingNote::Level::Message:
        wxLogMessage("%s", note.text);
        break;
    case RecordingNote::Level::Error:
        wxLogError("%s", note.text);
        break;
    }
}

void wxPennantFrame::AdvanceSampleIndex()
{
    m_sampleIndex = m_sampleIndex + 1 > kTracePoints - 1 ? 0 : m_sampleIndex + 1;
}

void wxPennantFrame::RedrawPlot()
{
    m_plot->RefreshChanged(true);
}

void wxPennantFrame::OnSaveAs(wxCommandEvent&)
{
    wxFileDialog dialog(this, _("Save waveform file"), wxString(), wxString(),
                        "PCM files (*.pcm)|*.pcm", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    for (const RecordingNote& note : m_recorder.Open(dialog.GetPath()))
        Log(note);
}

void wxPennantFrame::OnCheckBox(wxCommandEvent&)
{
    for (const RecordingNote& note : m_recorder.Arm(m_recordCheck->GetValue()))
        Log(note);
}
