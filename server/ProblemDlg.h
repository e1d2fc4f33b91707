#pragma once
// The problem report page of the server main page: a description, the device
// model, an optional attachment, a telephone number and an e-mail address, sent
// to the server after the attachment is uploaded. The page keeps its inputs and
// its report after sending, so the user can change them and report again.
#include "server/ServerPageRules.h"
#include "server/ServerPageRulesFiling.h"
#include "shell/dialogs/WaitTask.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CCancelButton;
class wxTextCtrl;

class CProblemDlg : public CHalvorBasePage {
public:
    enum {
        IDD = 174, ID_DESCRIPTION = 1047, ID_MODEL = 1049, ID_ATTACHMENT = 1052, ID_BROWSE = 1130, ID_PHONE = 1056,
        ID_EMAIL = 1055, ID_HISTORY = 1057, ID_SUBMIT = 1053
    };

    explicit CProblemDlg(wxWindow* parent);

    void OnBrowse();
    void OnSubmit();

    const ProblemInfo& Report() const { return m_record.Info(); }
    wxTextCtrl* DescriptionEdit() const { return m_description; }
    wxTextCtrl* ModelEdit() const { return m_model; }
    wxTextCtrl* AttachmentEdit() const { return m_attachment; }
    wxTextCtrl* PhoneEdit() const { return m_phone; }
    wxTextCtrl* EmailEdit() const { return m_email; }

private:
    static int32_t SubmitTask(intptr_t self, WaitCancelFlag* cancel, WaitProgress* progress);

    serverpages::CProblemRecord m_record;
    std::u16string m_attachmentPath;
    serverpages::KeyText m_error{nullptr, ""};
    int m_taskResult = 0;
    wxTextCtrl* m_description = nullptr;
    wxTextCtrl* m_model = nullptr;
    wxTextCtrl* m_attachment = nullptr;
    wxTextCtrl* m_phone = nullptr;
    wxTextCtrl* m_email = nullptr;
};
