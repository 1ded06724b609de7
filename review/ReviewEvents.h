// What the review window's parts tell the frame: the detail's view changed
// (a mouse command, a key, a resize), or the overview was clicked at the
// pixel column that the event's int gives.
#ifndef REVIEW_REVIEWEVENTS_H
#define REVIEW_REVIEWEVENTS_H

#include <wx/event.h>

wxDECLARE_EVENT(REVIEW_EVT_VIEW_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(REVIEW_EVT_SEEK, wxCommandEvent);

#endif // REVIEW_REVIEWEVENTS_H
