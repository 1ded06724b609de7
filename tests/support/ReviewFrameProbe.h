// What the review window's tests read of it.
#ifndef TESTS_SUPPORT_REVIEWFRAMEPROBE_H
#define TESTS_SUPPORT_REVIEWFRAMEPROBE_H

#include "ReviewFrame.h"
#include "ReviewOverview.h"
#include "ReviewPlot.h"
#include "ReviewRecording.h"
#include "mpFXYVector.h"

#include <wx/stattext.h>

class ReviewFrameProbe {
public:
    explicit ReviewFrameProbe(ReviewFrame* frame) : m_frame(frame) {}

    wxString Message() const { return m_frame->m_message->GetLabel(); }
    wxColour MessageColour() const { return m_frame->m_message->GetForegroundColour(); }
    ReviewOverview* Overview() const { return m_frame->m_overview; }
    ReviewPlot* Plot() const { return m_frame->m_plot; }
    mpFXYVector* Trace() const { return m_frame->m_trace; }
    const ReviewRecording* Recording() const { return m_frame->m_recording.get(); }
    // The stretch the detail shows, in seconds.
    mpRect Shown() const { return m_frame->m_plot->GetViewport().VisibleRect(); }

private:
    ReviewFrame* m_frame;
};

#endif // TESTS_SUPPORT_REVIEWFRAMEPROBE_H
