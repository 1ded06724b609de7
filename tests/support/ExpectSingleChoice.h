// Answers a wxSingleChoiceDialog shown through ShowModal, for wx/testing.h.
#ifndef TESTS_SUPPORT_EXPECTSINGLECHOICE_H
#define TESTS_SUPPORT_EXPECTSINGLECHOICE_H

#include <wx/choicdlg.h>
#include <wx/testing.h>

#include <functional>

class ExpectSingleChoice : public wxExpectModalBase<wxSingleChoiceDialog, ExpectSingleChoice> {
public:
    // Picks the entry at position choice (or leaves the preselection when
    // it is negative) and answers with result. inspect, when given, sees
    // the dialog first.
    ExpectSingleChoice(int choice, int result,
                       std::function<void(wxSingleChoiceDialog*)> inspect = nullptr)
        : m_choice(choice), m_result(result), m_inspect(std::move(inspect))
    {
    }

protected:
    int OnInvoked(wxSingleChoiceDialog* dialog) const override
    {
        if (m_inspect)
            m_inspect(dialog);
        if (m_choice >= 0)
            dialog->SetSelection(m_choice);
        return m_result;
    }

private:
    int m_choice;
    int m_result;
    std::function<void(wxSingleChoiceDialog*)> m_inspect;
};

#endif // TESTS_SUPPORT_EXPECTSINGLECHOICE_H
