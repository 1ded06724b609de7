#include "ReviewEvents.h"

wxDEFINE_EVENT(REVIEW_EVT_VIEW_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(REVIEW_EVT_SEEK, wxCommandEvent);
