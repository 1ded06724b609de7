#include "ReviewFrame.h"

#include "BoardLink.h"
#include "DetailTrace.h"
#include "ReviewDropTarget.h"
#include "ReviewEvents.h"
#include "ReviewKeys.h"
#include "ReviewOverview.h"
#include "ReviewPlot.h"
#include "ReviewRecording.h"
#include "ReviewStretch.h"
#include "ReviewTime.h"
#include "mpFXYVector.h"
#include "mpScaleX.h"
#include "mpScaleY.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// A recording opens on its first seconds, in which beats can be told apart.
constexpr double kFirstView = 10.0;
// The keys zoom in no further than this many samples across the detail.
constexpr double kNarrowestSamples = 10.0;
// Counts above and below the recording's own range in a fitted view.
constexpr double kValueMargin = 0.05;
constexpr double kLeastValueMargin = 8.0;
const wxColour kRefusalColour(170, 0, 0);

} // namespace

wxBEGIN_EVENT_TABLE(ReviewFrame, wxFrame)
    EVT_MENU(wxID_OPEN, ReviewFrame::OnOpen)
    EVT_MENU(wxID_EXIT, ReviewFrame::OnQuit)
    EVT_CHAR_HOOK(ReviewFrame::OnCharHook)
    EVT_COMMAND(wxID_ANY, REVIEW_EVT_VIEW_CHANGED, ReviewFrame::OnViewChanged)
    EVT_COMMAND(wxID_ANY, REVIEW_EVT_SEEK, ReviewFrame::OnSeek)
wxEND_EVENT_TABLE()

ReviewFrame::ReviewFrame()
    : wxFrame(nullptr, wxID_ANY, "pennant-review", wxDefaultPosition, wxDefaultSize)
{
    CreateMenus();
    CreateStatusBar(1);
    // The window's own background on every platform (a frame's is dark on
    // Windows).
    m_panel = new wxPanel(this);
    m_message = new wxStaticText(m_panel, wxID_ANY, _("Open a recording with File > Open, or drop one here."),
                                 wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_MIDDLE);
    m_overview = new ReviewOverview(m_panel, wxID_ANY);
    CreatePlot();
    LayOut();
    SetDropTarget(new ReviewDropTarget(*this));
}

ReviewFrame::~ReviewFrame() = default;

void ReviewFrame::CreateMenus()
{
    auto* file = new wxMenu;
    file->Append(wxID_OPEN, _("&Open...\tCtrl-O"), _("Open a recording"));
    file->AppendSeparator();
    file->Append(wxID_EXIT, _("&Quit\tCtrl-Q"), _("Quit pennant-review"));
    auto* bar = new wxMenuBar;
    bar->Append(file, _("&File"));
    SetMenuBar(bar);
}

void ReviewFrame::CreatePlot()
{
    m_plot = new ReviewPlot(m_panel, wxID_ANY);
    m_scaleX = new mpScaleX(_("seconds"), mpALIGN_BORDER_BOTTOM, true, mpX_NORMAL);
    // As many digits as a tick needs, also hours into a recording.
    m_scaleX->SetLabelFormat("%.10g");
    m_scaleY = new mpScaleY(_("counts"), mpALIGN_BORDER_LEFT, true);
    m_scaleY->SetLabelFormat("%.0f");
    m_trace = new mpFXYVector();
    m_trace->SetContinuity(true);
    // The axes first: the plot draws them once for each view.
    m_plot->AddLayer(m_scaleX, false);
    m_plot->AddLayer(m_scaleY, false);
    m_plot->AddLayer(m_trace, false);
}

void ReviewFrame::LayOut()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_message, 0, wxEXPAND | wxALL, FromDIP(4));
    sizer->Add(m_overview, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(4));
    m_overview->SetInitialSize(FromDIP(wxSize(-1, 88)));
    sizer->Add(m_plot, 1, wxEXPAND | wxALL, FromDIP(4));
    m_panel->SetSizer(sizer);
    SetInitialSize(FromDIP(wxSize(960, 640)));
}

bool ReviewFrame::OpenRecording(const wxString& path)
{
    std::string why;
    std::unique_ptr<ReviewRecording> recording =
        ReviewRecording::Open(path.ToStdString(), kBoardSampleRate, &why);
    if (recording == nullptr) {
        Tell(wxString(why), true);
        return false;
    }
    m_recording = std::move(recording);
    m_overview->SetRecording(m_recording.get());
    const double duration = m_recording->Duration();
    m_stretch = std::make_unique<ReviewStretch>(duration, kNarrowestSamples / m_recording->Rate(),
                                                mpWindow::kZoomFactor);
    m_stretch->Show(0.0, std::min(kFirstView, duration));
    const SampleRange values = m_recording->Pyramid().Of(0, m_recording->Samples());
    const double margin = std::max(kValueMargin * (values.greatest - values.least), kLeastValueMargin);
    const mpRect whole = {0.0, duration, values.least - margin, values.greatest + margin};
    m_plot->SetWhole(whole);
    m_plot->Fit(m_stretch->From(), m_stretch->To(), whole.yMin, whole.yMax);
    // The same view as the last recording's tells no change: drawn anyway.
    UpdateDetail();
    const wxString name = wxFileName(path).GetFullName();
    SetTitle(name + " - pennant-review");
    Tell(wxString::Format(_("%s: %llu samples, %s at %g samples a second"), name,
                          static_cast<unsigned long long>(m_recording->Samples()),
                          wxString(ReviewTimeText(duration, duration, 1)), m_recording->Rate()),
         false);
    return true;
}

void ReviewFrame::OnOpen(wxCommandEvent&)
{
    wxFileDialog dialog(this, _("Open a recording"), wxString(), wxString(),
                        _("Recordings (*.pcm)|*.pcm|All files|*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        OpenRecording(dialog.GetPath());
}

void ReviewFrame::OnQuit(wxCommandEvent&)
{
    Close(true);
}

void ReviewFrame::OnCharHook(wxKeyEvent& event)
{
    ReviewMove move;
    if (m_stretch == nullptr ||
        !ReviewMoveOfKey(event.GetKeyCode(), static_cast<int>(event.GetUnicodeKey()), event.GetModifiers(),
                         &move)) {
        event.Skip();
        return;
    }
    m_stretch->Apply(move);
    ShowStretch();
}

void ReviewFrame::OnViewChanged(wxCommandEvent&)
{
    UpdateDetail();
}

void ReviewFrame::OnSeek(wxCommandEvent& event)
{
    m_stretch->CentreOn(m_overview->TimeAt(event.GetInt()));
    ShowStretch();
}

void ReviewFrame::ShowStretch()
{
    const mpRect limits = m_plot->GetViewport().GetLimits();
    m_plot->Fit(m_stretch->From(), m_stretch->To(), limits.yMin, limits.yMax);
}

void ReviewFrame::UpdateDetail()
{
    if (m_recording == nullptr)
        return;
    const mpRect shown = m_plot->GetViewport().VisibleRect();
    m_stretch->Show(shown.xMin, shown.xMax);
    DetailTrace(*m_recording, m_plot->GetViewport(), &m_xs, &m_ys);
    m_trace->SetData(m_xs, m_ys);
    m_overview->ShowStretch(shown.xMin, shown.xMax);
    const double duration = m_recording->Duration();
    SetStatusText(wxString::Format(_("%s to %s"), wxString(ReviewTimeText(shown.xMin, duration, 2)),
                                   wxString(ReviewTimeText(shown.xMax, duration, 2))));
}

void ReviewFrame::Tell(const wxString& message, bool refusal)
{
    m_message->SetForegroundColour(refusal ? kRefusalColour : wxNullColour);
    m_message->SetLabel(message);
    m_message->SetToolTip(message);
}
