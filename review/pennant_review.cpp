// pennant-review: a recording of the board's, whole, to scroll and zoom.
#include "ReviewApp.h"

wxIMPLEMENT_APP(ReviewApp);
