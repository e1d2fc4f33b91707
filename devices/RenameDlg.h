#pragma once
// The alias of one device. A reader that keeps its own alias is sent the new one
// and must confirm it before the dialog ends with OK; for any other device an
// alias that another device already has is refused.
#include "devices/RenameRules.h"
#include "shell/widgets/HalvorBaseDlg.h"

class COKButton;
class wxStaticText;
class wxTextCtrl;

class CRenameDlg : public CHalvorBaseDlg {
public:
    enum ControlId : int { IDC_ALIAS = 1825, IDC_LABEL = 1826, IDC_OK = 1 };

    explicit CRenameDlg(wxWindow* parent);

    // Set before the modal loop.
    void SetPlan(const RenamePlan& plan) { m_plan = plan; }
    // The accepted alias after OK.
    const wxString& Alias() const { return m_alias; }

    // Handlers, also driven by tests.
    bool OnInitDialog();
    void OnOK();

    wxTextCtrl* AliasEdit() const { return m_edit; }
    const wxString& MessageText() const { return m_message; }
    const wxString& ErrorText() const { return m_errorText; }
    int EndResult() const { return m_endResult; }

private:
    void Finish(int result);

    RenamePlan m_plan;
    wxString m_alias;
    wxString m_message;
    wxString m_errorText;
    int m_endResult = 0;
    bool m_initialised = false;
    wxTextCtrl* m_edit = nullptr;
    wxStaticText* m_label = nullptr;
    COKButton* m_ok = nullptr;
};
