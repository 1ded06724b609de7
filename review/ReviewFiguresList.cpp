#include "ReviewFiguresList.h"

#include <algorithm>

namespace {

enum Column { kName, kWhole, kStretch };

struct Figure {
    std::string name, value;
};

Figure FigureOf(const std::string& line)
{
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos)
        return {line, ""};
    return {line.substr(0, colon), line.substr(colon + 2)};
}

} // namespace

ReviewFiguresList::ReviewFiguresList(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    AppendColumn(_("Figure"), wxLIST_FORMAT_LEFT, FromDIP(140));
    AppendColumn(_("Whole recording"), wxLIST_FORMAT_LEFT, FromDIP(400));
    AppendColumn(_("Stretch in view"), wxLIST_FORMAT_LEFT, FromDIP(400));
}

void ReviewFiguresList::SetWhole(std::vector<std::string> lines)
{
    m_whole = std::move(lines);
    ShowRows();
}

void ReviewFiguresList::SetStretch(std::vector<std::string> lines)
{
    m_stretch = std::move(lines);
    ShowRows();
}

void ReviewFiguresList::ShowRows()
{
    Freeze();
    DeleteAllItems();
    // In the order the lines come, the stretch's first: it begins with
    // where it is from, which the whole recording does not tell.
    std::vector<std::string> names;
    for (const auto* lines : {&m_stretch, &m_whole})
        for (const std::string& line : *lines) {
            const std::string name = FigureOf(line).name;
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    for (const std::string& name : names) {
        const long row = InsertItem(GetItemCount(), wxString::FromUTF8(name));
        for (const auto& [column, lines] : {std::pair{kWhole, &m_whole}, std::pair{kStretch, &m_stretch}})
            for (const std::string& line : *lines)
                if (FigureOf(line).name == name)
                    SetItem(row, column, wxString::FromUTF8(FigureOf(line).value));
    }
    Thaw();
}
