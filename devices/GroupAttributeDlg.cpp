#include "devices/GroupAttributeDlg.h"

#include "connection/SaveCfg.h"
#include "description/CmdNameXmlInfo.h"
#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "devices/GroupDialogRules.h"
#include "pages/ui/PageDlg.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

CGroupDeviceAttributeDlg::CGroupDeviceAttributeDlg(wxWindow* parent, const DeviceRecordPtr& record,
                                                   CQXDataStreamMnt* records)
    : CHalvorBaseDlg(parent, kTemplate, TranslateText(wxT("ID_STRING_DeviceAttribute"), wxString(L"编辑属性"))),
      m_record(record),
      m_records(records),
      m_cfg(std::make_unique<CSaveCfg>()) {
    skin::SetProgramIcon(this);
    SetClientSize(ConvertDialogToPixels(wxSize(260, 160)));
    m_ok = new COKButton(this, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")));
    m_cancel = new CCancelButton(this, wxID_CANCEL, TranslateText(wxT("IDCANCEL"), wxString(L"取消")));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_CANCEL); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(wxID_CANCEL); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        PlacePage(false);
        e.Skip();
    });
    ApplyDefaultFont();

    // The mode is kept within the range the master reports before the page shows it.
    NetDeviceInfo info;
    auto clamp = [&] {
        NetDeviceInfo& n = m_record->netInfo;
        n.groupMode = ClampGroupMode(n.groupMode, wxString(n.groupModeText));
        info = n;
    };
    if (m_records)
        m_records->RunLocked(clamp);
    else
        clamp();
    CDeviceCmdNameMntXmlInfo& commands = *m_cfg->GetDeviceCommands();
    for (const GroupAttribute& a : GroupAttributesOf(info)) {
        const wxString value = wxString::Format(wxT("%d"), a.value);
        commands.SetCurrentValue(a.command, value);
        commands.SetDefaultValue(a.command, value);
        commands.SetRangeValue(a.command, a.range);
    }
    if (m_cfg->GetPageDescription()->Load(wxT("GroupCfg.xml"), 1))
        m_page = m_cfg->GetPageDescription()->FindPage(wxT("Page Device Settings"));
    if (m_page) {
        CPageDlg::Setup setup;
        setup.page = m_page;
        setup.templateId = CPageDlg::kTemplateChildOther;
        const wxSize client = GetClientSize();
        setup.initial = wxRect(0, 20, client.x, std::max(0, client.y - 60));
        m_pageDlg = CPageDlg::Create(this, setup);
        PlacePage(true);
        m_pageDlg->Show();
        m_pageDlg->SetFocus();
    }
    const wxSize client = GetClientSize();
    const wxSize button = ConvertDialogToPixels(wxSize(50, 14));
    m_ok->SetSize(client.x / 2 - button.x - 8, client.y - button.y - 10, button.x, button.y);
    m_cancel->SetSize(client.x / 2 + 8, client.y - button.y - 10, button.x, button.y);
}

CGroupDeviceAttributeDlg::~CGroupDeviceAttributeDlg() {
    if (m_pageDlg) m_pageDlg->DestroyPage();
    m_pageDlg = nullptr;
}

void CGroupDeviceAttributeDlg::PlacePage(bool initial) {
    if (!m_pageDlg) return;
    const wxSize client = GetClientSize();
    const int preferred = m_pageDlg->GetPreferredWidth();
    const int x = std::max(0, initial ? (client.x - preferred + 70) / 2 : (client.x - preferred - 10) / 2);
    // At first the page takes the client area less 20 pixels at the top and 40 at
    // the bottom; later placements keep 60 pixels free in all.
    const int height = client.y - 60;
    m_pageDlg->PlaceAt(wxRect(x, 20, std::max(0, client.x - x), std::max(0, height)));
}

std::map<wxString, wxString> CGroupDeviceAttributeDlg::PageValues() const {
    std::map<wxString, wxString> values;
    if (!m_page) return values;
    for (const wchar_t* command : {L"EGPMDE", L"EGPSMD", L"EGPSMI", L"EGPSMA"})
        for (CGroupNameXmlInfo* group : m_page->m_groups)
            if (CCmdNameXmlInfo* item = group->FindCommand(command)) {
                values[command] = item->GetValueByKind(2);
                break;
            }
    return values;
}

void CGroupDeviceAttributeDlg::OnOK() {
    const std::map<wxString, wxString> values = PageValues();
    auto store = [&] { StoreGroupAttributes(m_record->netInfo, values); };
    if (m_records)
        m_records->RunLocked(store);
    else
        store();
    Finish(wxID_OK);
}

void CGroupDeviceAttributeDlg::Finish(int result) {
    if (IsModal())
        EndModal(result);
    else
        SetReturnCode(result);
}
