#include "server/ProjectsInfoDlg.h"

#include "server/DeviceTypeMnt.h"
#include "server/DeviceUpdateDlg.h"
#include "server/ProjectAddDlg.h"
#include "server/ServerPageRules.h"
#include "server/ServerText.h"
#include "serverdata/include/QxData.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

int32_t LoadTask(intptr_t, WaitCancelFlag*, WaitProgress*) {
    return CDeviceTypeMnt::Instance().LoadServerDataTask();
}

wxString TrInfo(const char* key, const char* text) {
    return key ? TranslateText(wxString::FromUTF8(key), wxString::FromUTF8(text)) : wxString::FromUTF8(text);
}

}  // namespace

CProjectsInfoPage::CProjectsInfoPage(wxWindow* parent, int dialogId) : CHalvorBasePage(parent, dialogId) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, TranslateText(wxT("ID_TEXT_DEVICE_PROJECTNAME"), wxT("项目名称"))), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_search = new wxTextCtrl(this, ID_SEARCH_TEXT, wxString(), wxDefaultPosition, wxSize(200, -1));
    top->Add(m_search, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(AddButton(ID_SEARCH, wxT("查找"), wxDefaultPosition), 0, wxALL, 5);
    m_buttons = top;
    m_list = new CListCtrlEx(this, ID_LIST);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    bottom->Add(AddButton(ID_PREVIOUS, wxT("上一页"), wxDefaultPosition), 0, wxALL, 5);
    bottom->Add(AddButton(ID_NEXT, wxT("下一页"), wxDefaultPosition), 0, wxALL, 5);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(top, 0, wxEXPAND);
    main->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    main->Add(bottom, 0, wxEXPAND);
    SetSizer(main);

    m_list->InsertColumn(0, TranslateText(wxT("ID_TEXT_DEVICE_NUMBER"), wxT("编号")), 40);
    m_list->InsertColumn(1, TranslateText(wxT("ID_TEXT_DEVICE_PROJECTNAME"), wxT("项目名称")), 200);
    m_list->InsertColumn(2, TranslateText(wxT("ID_TEXT_DEVICE_describe"), wxT("描述")), 200);
    m_list->InsertColumn(3, TranslateText(wxT("ID_TEXT_DEVICE_auditresult"), wxT("审核结果")),
                         dialogId == CAgentsProjectsInfoDlg::IDD ? 100 : 200);
    m_list->InsertColumn(4, TranslateText(wxT("ID_TEXT_DEVICE_Time"), wxT("时间")), 100);
    m_list->SetShowSelectionAlways(true);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        switch (e.GetId()) {
        case ID_SEARCH: OnSearch(); break;
        case ID_NEXT: OnNextPage(); break;
        case ID_PREVIOUS: OnPreviousPage(); break;
        case ID_UPDATE: OnDeviceUpdate(); break;
        default: e.Skip();
        }
    });
}

CCancelButton* CProjectsInfoPage::AddButton(int id, const wxString& text, const wxPoint& at) {
    return new CCancelButton(this, id, text, at, wxSize(100, 30));
}

void CProjectsInfoPage::LoadAndShow() {
    CWaitDlg wait(this);
    wait.SetTask(&LoadTask, 0);
    wait.ShowModal();
    auto& projects = CDeviceTypeMnt::Instance().Projects();
    m_pageCount = serverpages::PageCount(projects.size(), CDeviceTypeMnt::kPageSize);
    ClearRows();
    for (size_t i = 0; i < std::min<size_t>(projects.size(), CDeviceTypeMnt::kPageSize); ++i)
        AddRow(projects[i].get());
}

void CProjectsInfoPage::AddRow(ProjectInfo* project) {
    long row = m_list->InsertItem(m_list->GetItemCount(), wxString::Format(wxT("%ld"), long(m_list->GetItemCount() + 1)));
    m_rowRecords.push_back(project);
    WriteRow(row, *project);
    if (row == 0) m_list->Select(0);
}

void CProjectsInfoPage::WriteRow(long row, const ProjectInfo& project) {
    m_list->SetItemText(row, 1, WxText(FieldText(project.project_name)));
    std::u16string des;
    for (int32_t i = 0; project.des && i < project.des_len && project.des[i]; ++i) des += project.des[i];
    m_list->SetItemText(row, 2, WxText(des));
    serverpages::KeyText audit = serverpages::AuditText(project.status);
    m_list->SetItemText(row, 3, TrInfo(audit.key, audit.text));
    m_list->SetItemText(row, 4, WxText(FieldText(project.time)));
}

void CProjectsInfoPage::ClearRows() {
    m_list->DeleteAllItems();
    m_rowRecords.clear();
}

void CProjectsInfoPage::RemoveRow(long row) {
    m_list->DeleteItem(row);
    m_rowRecords.erase(m_rowRecords.begin() + row);
}

void CProjectsInfoPage::ShowPage(int page) {
    ClearRows();
    auto& projects = CDeviceTypeMnt::Instance().Projects();
    serverpages::Slice slice = serverpages::PageSlice(projects.size(), page, CDeviceTypeMnt::kPageSize);
    for (size_t i = slice.begin; i < slice.end; ++i) AddRow(projects[i].get());
}

void CProjectsInfoPage::OnSearch() {
    std::u16string text = U16Text(m_search->GetValue());
    ClearRows();
    if (text.empty()) {
        ShowPage(m_page);
        return;
    }
    auto& projects = CDeviceTypeMnt::Instance().Projects();
    std::vector<std::u16string> names;
    for (const auto& p : projects) names.push_back(FieldText(p->project_name));
    for (size_t i : serverpages::SearchNames(names, text)) AddRow(projects[i].get());
}

void CProjectsInfoPage::OnNextPage() {
    if (m_page == m_pageCount) return;
    ShowPage(++m_page);
}

void CProjectsInfoPage::OnPreviousPage() {
    if (m_page == 1) return;
    ShowPage(--m_page);
}

CAgentsProjectsInfoDlg::CAgentsProjectsInfoDlg(wxWindow* parent) : CProjectsInfoPage(parent, IDD) {
    m_buttons->Add(AddButton(ID_UPDATE, wxT("设备更新"), wxDefaultPosition), 0, wxALL, 5);
}

CSalesManProjectsInfoDlg::CSalesManProjectsInfoDlg(wxWindow* parent) : CProjectsInfoPage(parent, IDD) {
    for (auto [id, text] : {std::pair{int(ID_NEW), wxT("新增项目报备")}, std::pair{int(ID_UPDATE), wxT("设备更新")},
                            std::pair{int(ID_MODIFY), wxT("修改")}}) {
        m_buttons->Add(AddButton(id, text, wxDefaultPosition), 0, wxALL, 5);
    }
    m_buttons->Add(AddButton(ID_DELETE, wxT("删除"), wxDefaultPosition), 0, wxALL, 5);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNewProject(); }, ID_NEW);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnModify(); }, ID_MODIFY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, ID_DELETE);
}

void CSalesManProjectsInfoDlg::OnNewProject() {
    CProjectAddDlg dlg(this);
    dlg.SetEditFlag(false);
    if (RunServerDialog(dlg) != wxID_OK || !dlg.ProjectRecord()) return;
    CDeviceTypeMnt::ProjectPtr copy(new ProjectInfo);
    InitProjectRecord(*copy);
    CopyProjectRecord(*copy, *dlg.ProjectRecord());
    auto& projects = CDeviceTypeMnt::Instance().Projects();
    projects.push_back(std::move(copy));
    m_pageCount = serverpages::PageCount(projects.size(), CDeviceTypeMnt::kPageSize);
    m_page = m_pageCount;
    ShowPage(m_page);
}

ProjectInfo* CSalesManProjectsInfoDlg::SelectedEditableProject(long& row) {
    row = m_list->GetFirstSelected();
    if (row < 0 || size_t(row) >= m_rowRecords.size()) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_UPDATE_ERROR2"), wxT("请选中要修改的项目!")));
        return nullptr;
    }
    ProjectInfo* project = m_rowRecords[size_t(row)];
    return serverpages::ProjectEditable(project->status) ? project : nullptr;
}

void CProjectsInfoPage::OnDeviceUpdate() {
    const long row = m_list->GetFirstSelected();
    if (row < 0 || size_t(row) >= m_rowRecords.size()) {
        ShowMessageBox(TranslateText(wxT("ID_TEXT_DEVICE_UPDATE_ERROR1"), wxT("请选中要更新设备的项目!")));
        return;
    }
    CDeviceUpdateDlg dlg(this);
    dlg.SetProject(m_rowRecords[size_t(row)]);
    dlg.ShowModal();
}

void CSalesManProjectsInfoDlg::OnModify() {
    long row = -1;
    ProjectInfo* project = SelectedEditableProject(row);
    if (!project) return;
    CDeviceTypeMnt::ProjectPtr copy(new ProjectInfo);
    InitProjectRecord(*copy);
    CopyProjectRecord(*copy, *project);
    CProjectAddDlg dlg(this);
    dlg.SetEditFlag(true);
    dlg.SetProjectRecord(std::move(copy));
    if (RunServerDialog(dlg) != wxID_OK || !dlg.ProjectRecord()) return;
    CopyProjectRecord(*project, *dlg.ProjectRecord());
    WriteRow(row, *project);
}

void CSalesManProjectsInfoDlg::OnDelete() {
    long row = -1;
    ProjectInfo* project = SelectedEditableProject(row);
    if (!project) return;
    std::wstring number = WxText(FieldText(project->project_no)).ToStdWstring();
    if (Qx_DeleteProject(number.c_str()) != 1) {
        ShowMessageBox(wxT("删除失败"));
        return;
    }
    RemoveRow(row);
    auto& projects = CDeviceTypeMnt::Instance().Projects();
    projects.erase(std::remove_if(projects.begin(), projects.end(), [project](const auto& p) { return p.get() == project; }),
                   projects.end());
    ShowMessageBox(wxT("删除成功"));
}
