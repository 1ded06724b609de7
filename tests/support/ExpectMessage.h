// Answers a message box (wxMessageBox and wxMessageDialog alike) and keeps
// what it showed, for wx/testing.h.
#ifndef TESTS_SUPPORT_EXPECTMESSAGE_H
#define TESTS_SUPPORT_EXPECTMESSAGE_H

#include <wx/msgdlg.h>
#include <wx/testing.h>

struct ShownMessage {
    wxString caption;
    wxString message;
    wxString extended; // what stands under the message
    long style = 0;
    bool shown = false;
};

class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    explicit ExpectMessage(ShownMessage& shown, int result = wxID_OK)
        : m_shown(&shown), m_result(result)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_shown->caption = dialog->GetCaption();
        m_shown->message = dialog->GetMessage();
        m_shown->extended = dialog->GetExtendedMessage();
        m_shown->style = dialog->GetMessageDialogStyle();
        m_shown->shown = true;
        return m_result;
    }

private:
    ShownMessage* m_shown;
    int m_result;
};

#endif // TESTS_SUPPORT_EXPECTMESSAGE_H
