// A recording dropped on the review window opens in it.
#ifndef REVIEW_REVIEWDROPTARGET_H
#define REVIEW_REVIEWDROPTARGET_H

#include <wx/dnd.h>

class ReviewFrame;

class ReviewDropTarget : public wxFileDropTarget {
public:
    explicit ReviewDropTarget(ReviewFrame& frame) : m_frame(frame) {}

    // One recording is shown at a time: of several files, the first.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    ReviewFrame& m_frame;
};

#endif // REVIEW_REVIEWDROPTARGET_H
