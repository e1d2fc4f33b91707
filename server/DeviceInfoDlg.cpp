#include "server/DeviceInfoDlg.h"

#include "server/DeviceTypeMnt.h"
#include "server/ServerPageRules.h"
#include "server/ServerText.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/ListCtrlEx.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

int32_t LoadStatisticsTask(intptr_t, WaitCancelFlag*, WaitProgress*) {
    CDeviceTypeMnt::Instance().LoadStatistics();
    return 1;
}

}  // namespace

CDeviceInfoDlg::CDeviceInfoDlg(wxWindow* parent) : CHalvorBasePage(parent, IDD) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxT("设备型号")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_model = new wxChoice(this, ID_MODEL, wxDefaultPosition, wxSize(200, -1));
    top->Add(m_model, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(new CCancelButton(this, ID_SEARCH, wxT("查找"), wxDefaultPosition, wxSize(100, 30)), 0, wxALL, 5);
    m_list = new CListCtrlEx(this, ID_LIST);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(new wxStaticText(this, wxID_ANY, wxT("查看设备信息")), 0, wxALL, 5);
    main->Add(top, 0, wxEXPAND);
    main->Add(m_list, 1, wxEXPAND | wxALL, 5);
    SetSizer(main);
    m_list->InsertColumn(0, TranslateText(wxT("ID_TEXT_DEVICE_NUMBER"), wxT("编号")), 40);
    m_list->InsertColumn(1, TranslateText(wxT("ID_TEXT_DEVICE_AGENTS_NAME"), wxT("代理商名称")), 260);
    m_list->InsertColumn(2, TranslateText(wxT("ID_TEXT_DEVICE_DEVICE_NAME"), wxT("设备型号")), 200);
    m_list->InsertColumn(3, TranslateText(wxT("ID_TEXT_DEVICE_DEVICE_CNT"), wxT("设备数量")), 100);
    m_list->SetShowSelectionAlways(true);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearch(); }, ID_SEARCH);

    CWaitDlg wait(this);
    wait.SetTask(&LoadStatisticsTask, 0);
    wait.ShowModal();
    m_model->Append(TranslateText(wxT("ID_TEXT_DEVICE_ALL"), wxT("全部")));
    std::vector<std::u16string> models;
    CDeviceTypeMnt::Instance().GetAllModels(models);
    for (const auto& model : models) m_model->Append(WxText(model));
    m_model->SetSelection(0);
    ShowRows(0, wxString());
}

void CDeviceInfoDlg::OnSearch() { ShowRows(m_model->GetSelection(), m_model->GetStringSelection()); }

void CDeviceInfoDlg::ShowRows(int choice, const wxString& model) {
    m_list->DeleteAllItems();
    CDeviceTypeMnt& cache = CDeviceTypeMnt::Instance();
    const auto& statistics = cache.Statistics();
    std::vector<std::u16string> models;
    for (const auto& s : statistics) models.push_back(FieldText(s->model));
    for (size_t i : serverpages::FilterByModel(models, choice, U16Text(model))) {
        const DevicesInfo& s = *statistics[i];
        long row = m_list->InsertItem(m_list->GetItemCount(), wxString::Format(wxT("%ld"), long(m_list->GetItemCount() + 1)));
        m_list->SetItemText(row, 1, WxText(cache.GetAgentName(FieldText(s.agent_no))));
        m_list->SetItemText(row, 2, WxText(models[i]));
        m_list->SetItemText(row, 3, wxString::Format(wxT("%ld"), long(s.cnt)));
        if (row == 0) m_list->Select(0);
    }
}
