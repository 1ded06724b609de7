#include "mpTextExtents.h"

#include <wx/dc.h>

namespace {

// Enough for the labels of many views; a long pan starts afresh.
constexpr std::size_t kMaxTexts = 512;

} // namespace

wxSize mpTextExtents::Of(wxDC& dc, const wxString& text)
{
    if (dc.GetContentScaleFactor() != m_scale || m_extents.size() >= kMaxTexts) {
        m_extents.clear();
        m_scale = dc.GetContentScaleFactor();
    }
    const auto known = m_extents.find(text);
    if (known != m_extents.end())
        return known->second;
    const wxSize extent = dc.GetTextExtent(text);
    m_extents.emplace(text, extent);
    return extent;
}
