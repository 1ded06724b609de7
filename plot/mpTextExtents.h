// Remembered sizes of texts that a layer draws again and again in its one
// font: measuring a text costs as much as drawing it.
#ifndef PLOT_MPTEXTEXTENTS_H
#define PLOT_MPTEXTEXTENTS_H

#include <wx/gdicmn.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <unordered_map>

class wxDC;

class mpTextExtents {
public:
    // The text's size in the DC's current font, measured the first time at
    // the DC's content scale.
    wxSize Of(wxDC& dc, const wxString& text);

private:
    std::unordered_map<wxString, wxSize, wxStringHash, wxStringEqual> m_extents;
    double m_scale = 0.0; // the content scale the extents were measured at
};

#endif // PLOT_MPTEXTEXTENTS_H
