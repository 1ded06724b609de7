// The review window: a message line, the overview of the whole recording,
// and the detail plot below it, which the plot's mouse commands and the
// keyboard move; File > Open and a recording dropped on the window open
// one.
#ifndef REVIEW_REVIEWFRAME_H
#define REVIEW_REVIEWFRAME_H

#include <wx/frame.h>

#include <memory>
#include <vector>

class ReviewOverview;
class ReviewPlot;
class ReviewRecording;
class ReviewStretch;
class mpFXYVector;
class mpScaleX;
class mpScaleY;
class wxPanel;
class wxStaticText;

class ReviewFrame : public wxFrame {
public:
    ReviewFrame();
    ~ReviewFrame() override;

    // Shows the recording at the path in place of the one shown; a file
    // that is not a recording is refused, its reason on the message line,
    // and what was shown stays.
    bool OpenRecording(const wxString& path);

private:
    void OnOpen(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnViewChanged(wxCommandEvent& event);
    void OnSeek(wxCommandEvent& event);

    void CreateMenus();
    void CreatePlot();
    void LayOut();
    // The plot shows the stretch, its value range kept.
    void ShowStretch();
    // The trace, the overview's box and the status line, for the plot's view.
    void UpdateDetail();
    void Tell(const wxString& message, bool refusal);

    friend class ReviewFrameProbe;

    wxPanel* m_panel = nullptr;
    wxStaticText* m_message = nullptr;
    ReviewOverview* m_overview = nullptr;
    ReviewPlot* m_plot = nullptr;
    mpScaleX* m_scaleX = nullptr; // the plot owns its layers
    mpScaleY* m_scaleY = nullptr;
    mpFXYVector* m_trace = nullptr;
    std::unique_ptr<ReviewRecording> m_recording;
    std::unique_ptr<ReviewStretch> m_stretch;
    std::vector<double> m_xs, m_ys; // the trace's points, reused

    wxDECLARE_EVENT_TABLE();
};

#endif // REVIEW_REVIEWFRAME_H
