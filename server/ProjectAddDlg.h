#pragma once
// The form in which a salesman files a new project or changes one under or after a
// failed audit: name, agent, description, attachment and the device models the
// project needs. Submitting uploads the attachment, then sends the project; the
// dialog ends with OK only when the server took it.
#include "server/DeviceTypeMnt.h"
#include "server/ServerPageRules.h"
#include "shell/dialogs/WaitTask.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <functional>
#include <vector>

class CCancelButton;
class CListCtrlEx;
class wxChoice;
class wxTextCtrl;

// How the server pages run their modal dialogs; tests put their own runner in
// place to drive a dialog. The default runs it modally.
void SetServerDialogRunner(std::function<int(wxDialog&)> runner);
int RunServerDialog(wxDialog& dlg);

class CProjectAddDlg : public CHalvorBaseDlg {
public:
    enum {
        IDD = 173, ID_NAME = 1045, ID_AGENT = 1066, ID_DESCRIPTION = 1047, ID_ATTACHMENT = 1052, ID_BROWSE = 1130,
        ID_ADD_MODEL = 1077, ID_MODIFY_MODEL = 1398, ID_DELETE_MODEL = 1078, ID_LIST = 1036, ID_SUBMIT = 1053
    };

    explicit CProjectAddDlg(wxWindow* parent);
    ~CProjectAddDlg() override;

    // Set by the opener before the dialog runs: the edit flag, and for a change the
    // dialog's own copy of the project, which the dialog keeps and frees.
    void SetEditFlag(bool edit) { m_edit = edit; }
    void SetProjectRecord(CDeviceTypeMnt::ProjectPtr record) { m_record = std::move(record); }
    const ProjectInfo* ProjectRecord() const { return m_record.get(); }

    // Handlers, also driven by tests. The initialisation runs once.
    void OnInitDialog();
    void LoadModelRows();
    void LoadFields();
    void LoadAgents();
    void AddModelRow(const ProjectModelInfo& model);
    void UpdateModelRow(long row, const ProjectModelInfo& model);
    void OnBrowse();
    void OnAddModel();
    void OnModifyModel();
    void OnDeleteModel();
    void OnSubmit();

    wxTextCtrl* NameEdit() const { return m_name; }
    wxChoice* AgentBox() const { return m_agent; }
    wxTextCtrl* DescriptionEdit() const { return m_description; }
    wxTextCtrl* AttachmentEdit() const { return m_attachment; }
    CListCtrlEx* List() const { return m_list; }
    const std::vector<ProjectModelInfo>& Rows() const { return m_rows; }

private:
    static int32_t SubmitTask(intptr_t self, WaitCancelFlag* cancel, WaitProgress* progress);
    // The agent chosen, or none; with one, its models must be available.
    const AgentsInfo* SelectedAgent() const;
    bool AgentModelsAvailable();
    void Renumber();

    bool m_edit = false;
    bool m_initialised = false;
    CDeviceTypeMnt::ProjectPtr m_record;
    std::vector<ProjectModelInfo> m_rows;  // each list row's own model record
    std::vector<const AgentsInfo*> m_agents;  // each agent item's record in the cache
    std::u16string m_attachmentPath;
    serverpages::KeyText m_error{nullptr, ""};
    int m_taskResult = 0;
    wxTextCtrl* m_name = nullptr;
    wxChoice* m_agent = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxTextCtrl* m_attachment = nullptr;
    CListCtrlEx* m_list = nullptr;
};
