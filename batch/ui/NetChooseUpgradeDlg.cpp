#include "batch/ui/NetChooseUpgradeDlg.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/Utilities.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/sizer.h>

namespace {

wxString ChooseText() { return TranslateText(wxT("ID_DLG_BATCH_UPDATE_CAPTION"), wxString(L"请选择要升级的设备")); }

class CReaderIndex final : public wxClientData {
public:
    explicit CReaderIndex(size_t index) : index(index) {}
    size_t index;
};

}  // namespace

CNetChooseUpgradeDlg::CNetChooseUpgradeDlg(wxWindow* parent, bool logPortMode)
    : CHalvorBaseDlg(parent, wxID_ANY, ChooseText(), wxDefaultPosition, wxSize(ScaleToScreen(520), ScaleToScreen(420))),
      m_logPortMode(logPortMode) {
    skin::SetProgramIcon(this);
    m_tree = new wxTreeListCtrl(this, kIdTree, wxDefaultPosition, wxDefaultSize, wxTL_CHECKBOX | wxTL_SINGLE);
    m_tree->AppendColumn(wxString(), wxCOL_WIDTH_AUTOSIZE);
    auto* ok = new COKButton(this, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")));
    auto* cancel = new CCancelButton(this, wxID_CANCEL, TranslateText(wxT("IDCANCEL"), wxString(L"取消")));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxALL, 6);
    buttons->Add(cancel, 0, wxALL, 6);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 6);
    sizer->Add(buttons, 0, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_TREELIST_ITEM_CHECKED, &CNetChooseUpgradeDlg::OnItemChecked, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Confirm(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
    ApplyDefaultFont();
    FillTree();
}

void CNetChooseUpgradeDlg::FillTree() {
    DeviceRecordList records;
    CQXDataStreamMnt::Instance()->GetNetworkDevices(records);
    m_tree->DeleteAllItems();
    m_offered.clear();
    m_root = m_tree->AppendItem(m_tree->GetRootItem(), NetChoiceRootText(records.size(), m_logPortMode));
    for (const NetChoiceEntry& entry : BuildNetDeviceChoice(records, m_logPortMode)) {
        m_tree->AppendItem(m_root, entry.text, -1, -1, new CReaderIndex(m_offered.size()));
        m_offered.push_back(entry.record);
    }
    m_tree->Expand(m_root);
}

void CNetChooseUpgradeDlg::OnItemChecked(wxTreeListEvent& e) { OnItemToggled(e.GetItem()); }

void CNetChooseUpgradeDlg::OnItemToggled(const wxTreeListItem& item) {
    // The readers follow the root; a reader ticked alone leaves the root as it is.
    if (item == m_root) m_tree->CheckItemRecursively(m_root, m_tree->GetCheckedState(m_root));
}

bool CNetChooseUpgradeDlg::Confirm() {
    m_chosen.clear();
    for (wxTreeListItem item = m_tree->GetFirstChild(m_root); item.IsOk(); item = m_tree->GetNextSibling(item)) {
        if (m_tree->GetCheckedState(item) != wxCHK_CHECKED) continue;
        if (auto* index = dynamic_cast<CReaderIndex*>(m_tree->GetItemData(item))) m_chosen.push_back(m_offered[index->index]);
    }
    if (m_chosen.empty()) {
        ShowMessageBox(ChooseText());
        return false;
    }
    if (IsModal()) EndModal(wxID_OK);
    return true;
}

bool ChooseNetDevices(wxWindow* parent, bool logPortMode, DeviceRecordList& chosen) {
    CNetChooseUpgradeDlg dialog(parent, logPortMode);
    if (dialog.ShowModal() != wxID_OK) return false;
    chosen = dialog.Chosen();
    return true;
}
