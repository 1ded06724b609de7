// pennant-analyze's lines for the whole recording beside those for the
// stretch in view, a row a figure: its name (the line's text before ": "),
// its value for the whole and for the stretch.
#ifndef REVIEW_REVIEWFIGURESLIST_H
#define REVIEW_REVIEWFIGURESLIST_H

#include <wx/listctrl.h>

#include <string>
#include <vector>

class ReviewFiguresList : public wxListCtrl {
public:
    ReviewFiguresList(wxWindow* parent, wxWindowID id);

    // Either column's lines; none empties it.
    void SetWhole(std::vector<std::string> lines);
    void SetStretch(std::vector<std::string> lines);

    const std::vector<std::string>& Whole() const { return m_whole; }
    const std::vector<std::string>& Stretch() const { return m_stretch; }

private:
    void ShowRows();

    std::vector<std::string> m_whole, m_stretch;
};

#endif // REVIEW_REVIEWFIGURESLIST_H
