#include "server/ProjectAddDlg.h"

#include "server/DeviceTypeAddDlg.h"
#include "server/FilingTasks.h"
#include "server/ServerPageRulesFiling.h"
#include "server/ServerText.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

std::function<int(wxDialog&)>& DialogRunner() {
    static std::function<int(wxDialog&)> runner;
    return runner;
}

wxString TrAdd(const serverpages::KeyText& text) {
    return text.key ? TranslateText(wxString::FromUTF8(text.key), wxString::FromUTF8(text.text)) : wxString::FromUTF8(text.text);
}

}  // namespace

void SetServerDialogRunner(std::function<int(wxDialog&)> runner) { DialogRunner() = std::move(runner); }

int RunServerDialog(wxDialog& dlg) { return DialogRunner() ? DialogRunner()(dlg) : dlg.ShowModal(); }

CProjectAddDlg::CProjectAddDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, IDD, wxT("项目报备"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    auto button = [this](int id, const wxString& text) {
        return new CCancelButton(this, id, text, wxDefaultPosition, wxSize(100, 30));
    };
    auto* grid = new wxFlexGridSizer(2, 8, 10);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, wxT("项目名称")), 0, wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(this, ID_NAME, wxString(), wxDefaultPosition, wxSize(400, -1));
    m_name->SetMaxLength(serverpages::kProjectNameChars);
    grid->Add(m_name, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, wxT("代理商")), 0, wxALIGN_CENTER_VERTICAL);
    m_agent = new wxChoice(this, ID_AGENT, wxDefaultPosition, wxSize(400, -1));
    grid->Add(m_agent, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, wxT("项目需求\n条码信息\n涉及领域\n场景信息\n需求时间\n数据格式需求\n通讯接口")), 0,
              wxALIGN_CENTER_VERTICAL);
    m_description = new wxTextCtrl(this, ID_DESCRIPTION, wxString(), wxDefaultPosition, wxSize(400, 130),
                                   wxTE_MULTILINE | wxTE_PROCESS_ENTER);
    grid->Add(m_description, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, wxT("附件(不能超过2M)")), 0, wxALIGN_CENTER_VERTICAL);
    auto* attachmentRow = new wxBoxSizer(wxHORIZONTAL);
    m_attachment = new wxTextCtrl(this, ID_ATTACHMENT, wxString(), wxDefaultPosition, wxSize(290, -1));
    attachmentRow->Add(m_attachment, 1, wxALIGN_CENTER_VERTICAL);
    attachmentRow->Add(button(ID_BROWSE, wxT("浏览")), 0, wxLEFT, 10);
    grid->Add(attachmentRow, 1, wxEXPAND);

    auto* models = new wxStaticBoxSizer(wxVERTICAL, this, wxT("需求设备型号"));
    auto* modelButtons = new wxBoxSizer(wxHORIZONTAL);
    modelButtons->Add(button(ID_ADD_MODEL, wxT("添加产品")), 0, wxALL, 5);
    modelButtons->Add(button(ID_MODIFY_MODEL, wxT("修改产品")), 0, wxALL, 5);
    modelButtons->Add(button(ID_DELETE_MODEL, wxT("删除产品")), 0, wxALL, 5);
    models->Add(modelButtons, 0);
    m_list = new CListCtrlEx(this, ID_LIST, wxDefaultPosition, wxSize(720, 180));
    models->Add(m_list, 1, wxEXPAND | wxALL, 5);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    bottom->Add(button(ID_SUBMIT, wxT("提交")), 0, wxALL, 5);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 0, wxEXPAND | wxALL, 10);
    main->Add(models, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    main->Add(bottom, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(main);
    SetDefaultItem(FindWindow(ID_SUBMIT));

    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        switch (e.GetId()) {
        case ID_BROWSE: OnBrowse(); break;
        case ID_ADD_MODEL: OnAddModel(); break;
        case ID_MODIFY_MODEL: OnModifyModel(); break;
        case ID_DELETE_MODEL: OnDeleteModel(); break;
        case ID_SUBMIT: OnSubmit(); break;
        default: e.Skip();
        }
    });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        e.Skip();
        OnInitDialog();
    });
}

CProjectAddDlg::~CProjectAddDlg() = default;

void CProjectAddDlg::OnInitDialog() {
    if (m_initialised) return;
    m_initialised = true;
    if (m_edit) SetTitle(TranslateText(wxT("ID_TEXT_DEVICE_PROJECT_ADD"), wxT("项目报备修改")));
    m_list->InsertColumn(0, TranslateText(wxT("ID_TEXT_DEVICE_NUMBER"), wxT("编号")), 40);
    m_list->InsertColumn(1, TranslateText(wxT("ID_TEXT_DEVICE_NAME"), wxT("设备型号")), 280);
    m_list->InsertColumn(2, TranslateText(wxT("ID_TEXT_DEVICE_AMOUNT"), wxT("数量")), 100);
    m_list->InsertColumn(3, TranslateText(wxT("ID_TEXT_DEVICE_NAME_CUSTOM"), wxT("自定义设备型号")), 280);
    m_list->SetShowSelectionAlways(true);
    LoadModelRows();
    LoadFields();
    if (m_edit) {
        if (auto* submit = dynamic_cast<wxControl*>(FindWindow(ID_SUBMIT)))
            submit->SetLabel(TranslateText(wxT("ID_TEXT_DEVICE_EDIT"), wxT("修改")));
    }
    LoadAgents();
}

void CProjectAddDlg::LoadModelRows() {
    m_list->DeleteAllItems();
    m_rows.clear();
    if (!m_record) return;
    for (int32_t i = 0; m_record->detail && i < m_record->detail_count; ++i) AddModelRow(m_record->detail[i]);
}

void CProjectAddDlg::LoadFields() {
    if (!m_record) return;
    m_name->ChangeValue(WxText(FieldText(m_record->project_name)));
    m_attachment->ChangeValue(WxText(FieldText(m_record->accessory)));
    std::u16string des;
    for (int32_t i = 0; m_record->des && i < m_record->des_len && m_record->des[i]; ++i) des += m_record->des[i];
    m_description->ChangeValue(WxText(des));
}

void CProjectAddDlg::LoadAgents() {
    m_agent->Clear();
    m_agents.clear();
    std::vector<std::u16string> numbers;
    for (const auto& [number, entry] : CDeviceTypeMnt::Instance().Agents()) {
        m_agent->Append(WxText(FieldText(entry.info->agent_name)));
        m_agents.push_back(entry.info.get());
        numbers.push_back(number);
    }
    std::u16string own = m_record ? FieldText(m_record->agent_no) : std::u16string();
    int index = serverpages::AgentSelection(numbers, m_edit, own);
    if (index >= 0) m_agent->SetSelection(index);
}

void CProjectAddDlg::AddModelRow(const ProjectModelInfo& model) {
    m_rows.push_back(model);
    long row = m_list->InsertItem(m_list->GetItemCount(), wxString::Format(wxT("%ld"), long(m_list->GetItemCount() + 1)));
    UpdateModelRow(row, model);
}

void CProjectAddDlg::UpdateModelRow(long row, const ProjectModelInfo& model) {
    m_list->SetItemText(row, 1, WxText(FieldText(model.model)));
    m_list->SetItemText(row, 2, wxString::Format(wxT("%ld"), long(model.need_count)));
    m_list->SetItemText(row, 3, WxText(FieldText(model.new_model)));
}

void CProjectAddDlg::Renumber() {
    for (int i = 0; i < m_list->GetItemCount(); ++i) m_list->SetItemText(i, 0, wxString::Format(wxT("%ld"), long(i + 1)));
}

void CProjectAddDlg::OnBrowse() {
    wxFileDialog dlg(this, wxString(), wxString(), wxString(), wxT("File (*.*)|*"), wxFD_OPEN);
    if (dlg.ShowModal() != wxID_OK) return;
    m_attachment->ChangeValue(dlg.GetPath());
}

const AgentsInfo* CProjectAddDlg::SelectedAgent() const {
    int index = m_agent->GetSelection();
    return index >= 0 && size_t(index) < m_agents.size() ? m_agents[size_t(index)] : nullptr;
}

bool CProjectAddDlg::AgentModelsAvailable() {
    const AgentsInfo* agent = SelectedAgent();
    if (!agent) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_AGENT_SELECT"), wxT("请选择代理商!")));
        return false;
    }
    if (CDeviceTypeMnt::Instance().LoadAgentModels(agent) != 1) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_PROJECT_ERROR5"), wxT("获取代理商设备型号失败,请通知管理员同步信息!")));
        return false;
    }
    return true;
}

void CProjectAddDlg::OnAddModel() {
    if (!AgentModelsAvailable()) return;
    CDeviceTypeAddDlg dlg(this);
    if (RunServerDialog(dlg) != wxID_OK) return;
    const CDeviceTypeAddDlg::Fields& f = dlg.GetFields();
    AddModelRow(serverpages::MakeModelRecord(f.model, f.customModel, f.quantity, f.custom));
}

void CProjectAddDlg::OnModifyModel() {
    if (!AgentModelsAvailable()) return;
    long row = m_list->GetFirstSelected();
    if (row < 0 || size_t(row) >= m_rows.size()) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_PROJECT_ERROR6"), wxT("请选中要修改的型号!")));
        return;
    }
    ProjectModelInfo& model = m_rows[size_t(row)];
    CDeviceTypeAddDlg dlg(this);
    dlg.SetEditMode(true);
    dlg.SetFields({FieldText(model.model), FieldText(model.new_model), model.need_count, model.is_new_model != 0});
    if (RunServerDialog(dlg) != wxID_OK) return;
    const CDeviceTypeAddDlg::Fields& f = dlg.GetFields();
    model = serverpages::MakeModelRecord(f.model, f.customModel, f.quantity, f.custom);
    UpdateModelRow(row, model);
}

void CProjectAddDlg::OnDeleteModel() {
    long row = m_list->GetFirstSelected();
    if (row < 0 || size_t(row) >= m_rows.size()) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_PROJECT_ERROR7"), wxT("请选中要删除的型号!")));
        return;
    }
    m_list->DeleteItem(row);
    m_rows.erase(m_rows.begin() + row);
    Renumber();
}

void CProjectAddDlg::OnSubmit() {
    m_error = {nullptr, ""};
    serverpages::ProjectForm form{serverpages::Trimmed(U16Text(m_name->GetValue())), {},
                                  U16Text(m_description->GetValue()), U16Text(m_attachment->GetValue())};
    const AgentsInfo* agent = SelectedAgent();
    serverpages::KeyText check = serverpages::ProjectFormCheck(form.name, agent != nullptr, m_rows.size());
    if (check.key) {
        ShowMessageBox(TrAdd(check));
        return;
    }
    form.agentNo = FieldText(agent->agent_no);
    if (!m_edit) {
        m_record.reset(new ProjectInfo);
        InitProjectRecord(*m_record);
    }
    if (!m_record) return;
    serverpages::FillProjectRecord(*m_record, m_edit, form, m_rows);
    m_attachmentPath = form.attachment;
    m_taskResult = 0;
    CWaitDlg wait(this);
    wait.SetTask(&CProjectAddDlg::SubmitTask, reinterpret_cast<intptr_t>(this));
    wait.ShowModal();
    if (m_taskResult != 1) {
        ShowMessageBox(TrAdd(m_error));
        return;
    }
    if (IsModal()) EndModal(wxID_OK);
    else SetReturnCode(wxID_OK);
}

int32_t CProjectAddDlg::SubmitTask(intptr_t self, WaitCancelFlag*, WaitProgress*) {
    auto* dlg = reinterpret_cast<CProjectAddDlg*>(self);
    dlg->m_taskResult = ProjectSubmitTask(LibraryFilingCalls(), dlg->m_edit, dlg->m_attachmentPath, *dlg->m_record, dlg->m_error);
    return 1;
}
