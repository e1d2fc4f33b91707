#include "server/AgentsDlg.h"

#include "server/DeviceTypeMnt.h"
#include "server/ServerText.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/ListCtrlEx.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

CAgentsDlg::CAgentsDlg(wxWindow* parent) : CHalvorBasePage(parent, IDD) {
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(new wxStaticText(this, wxID_ANY, wxT("查看代理商信息")), 0, wxALL, 5);
    m_list = new CListCtrlEx(this, ID_LIST);
    main->Add(m_list, 1, wxEXPAND | wxALL, 5);
    SetSizer(main);
    m_list->InsertColumn(0, TranslateText(wxT("ID_TEXT_DEVICE_NUMBER"), wxT("编号")), 40);
    m_list->InsertColumn(1, TranslateText(wxT("ID_TEXT_DEVICE_AGENTS_NAME"), wxT("代理商名称")), 200);
    m_list->InsertColumn(2, TranslateText(wxT("ID_TEXT_DEVICE_TYPE_RANGE"), wxT("设备型号范围")), 200);
    m_list->InsertColumn(3, TranslateText(wxT("ID_TEXT_DEVICE_PHONE"), wxT("电话")), 100);
    m_list->InsertColumn(4, TranslateText(wxT("ID_TEXT_DEVICE_EMAIL"), wxT("邮箱")), 100);
    m_list->InsertColumn(5, TranslateText(wxT("ID_TEXT_DEVICE_ADDRESS"), wxT("地址")), 100);
    m_list->SetShowSelectionAlways(true);
    for (const auto& [number, entry] : CDeviceTypeMnt::Instance().Agents()) {
        const AgentsInfo& a = *entry.info;
        long row = m_list->InsertItem(m_list->GetItemCount(), wxString::Format(wxT("%ld"), long(m_list->GetItemCount() + 1)));
        m_list->SetItemText(row, 1, WxText(FieldText(a.agent_name)));
        m_list->SetItemText(row, 2, WxText(FieldText(a.model_range)));
        m_list->SetItemText(row, 3, WxText(FieldText(a.phone)));
        m_list->SetItemText(row, 4, WxText(FieldText(a.email)));
        m_list->SetItemText(row, 5, WxText(FieldText(a.address)));
        if (row == 0) m_list->Select(0);
    }
}
