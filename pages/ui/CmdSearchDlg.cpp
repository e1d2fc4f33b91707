#include "pages/ui/CmdSearchDlg.h"

#include "description/CmdNameXmlInfo.h"
#include "description/NavigationModel.h"
#include "shell/widgets/ModalGrab.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

class CSettingTreeData : public wxTreeItemData {
public:
    explicit CSettingTreeData(CCmdNameXmlInfo* item) : m_item(item) {}
    CCmdNameXmlInfo* m_item;
};

void AddTreeNodes(wxTreeCtrl* tree, const wxTreeItemId& parent, const std::vector<SearchTreeNode>& nodes) {
    for (const SearchTreeNode& node : nodes) {
        wxTreeItemId id = tree->AppendItem(parent, node.text, -1, -1,
                                           node.item ? new CSettingTreeData(node.item) : nullptr);
        tree->SetItemBold(id, node.bold);
        AddTreeNodes(tree, id, node.children);
    }
}

}  // namespace

CCmdSearchDlg::CCmdSearchDlg(wxWindow* window, ICommandObject* commandObject)
    : CHalvorBaseDlg(window, kTemplate, wxString(), wxDefaultPosition, wxSize(440, 520), wxBORDER_SIMPLE),
      m_window(window) {
    m_model.m_commandObject = commandObject;
    m_searchEdit = new wxTextCtrl(this, kSearchEdit, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_searchButton = new CCancelButton(this, kSearchButton, skin::Text(wxT("ID_STRING_CMD_DLG_SEARCH"), wxT("查找")));
    m_resultList = new wxListCtrl(this, kResultList, wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER | wxLC_HRULES | wxLC_VRULES);
    m_settingsTree = new wxTreeCtrl(this, kSettingsTree, wxDefaultPosition, wxDefaultSize,
                                    wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    ApplyLargeFont();
    LayoutControls();
    m_resultList->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, m_resultList->GetClientSize().x - 2);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Search(); }, kSearchButton);
    m_resultList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { OpenResult(e.GetIndex()); });
    m_settingsTree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) { SelectTreeItem(e.GetItem()); });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
        e.Skip();
        if (!e.GetActive()) Deactivated();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        LayoutControls();
    });

    m_model.Initialise(*this);
    KeepInputBesideModalWindows(this);
    Hide();
}

void CCmdSearchDlg::LayoutControls() {
    if (!m_settingsTree) return;
    const wxSize client = GetClientSize();
    const int margin = 8, buttonWidth = 90;
    const int lineHeight = std::max(m_searchEdit->GetBestSize().y, 28);
    m_searchEdit->SetSize(margin, margin, std::max(40, client.x - 3 * margin - buttonWidth), lineHeight);
    m_searchButton->SetSize(client.x - margin - buttonWidth, margin, buttonWidth, lineHeight);
    const int listTop = 2 * margin + lineHeight;
    const int listHeight = std::max(60, (client.y - listTop - 2 * margin) * 2 / 5);
    m_resultList->SetSize(margin, listTop, std::max(40, client.x - 2 * margin), listHeight);
    const int treeTop = listTop + listHeight + margin;
    m_settingsTree->SetSize(margin, treeTop, std::max(40, client.x - 2 * margin), std::max(40, client.y - treeTop - margin));
    if (m_resultList->GetColumnCount() > 0) m_resultList->SetColumnWidth(0, m_resultList->GetClientSize().x - 2);
}

void CCmdSearchDlg::ShowAt(const wxPoint& screenPoint) {
    wxPoint at = screenPoint;
    if (wxWindow* window = m_window.get()) {
        const wxRect area(window->GetScreenPosition(), window->GetSize());
        const wxSize size = GetSize();
        at.x = std::max(area.x, std::min(at.x, area.GetRight() - size.x));
        at.y = std::max(area.y, std::min(at.y, area.GetBottom() - size.y));
    }
    Move(at);
    Show();
    Raise();
    m_searchEdit->SetFocus();
}

void CCmdSearchDlg::Search() { m_model.Search(*this); }

void CCmdSearchDlg::OpenResult(long row) {
    if (row < 0 || row >= m_resultList->GetItemCount()) return;
    m_model.OpenResult(*this, ResultItem(row));
}

void CCmdSearchDlg::SelectTreeItem(const wxTreeItemId& id) {
    if (id.IsOk()) m_model.OnTreeSelect(*this, TreeItem(id));
}

void CCmdSearchDlg::Deactivated() { m_model.OnDeactivate(*this); }

CCmdNameXmlInfo* CCmdSearchDlg::ResultItem(long row) const {
    return reinterpret_cast<CCmdNameXmlInfo*>(m_resultList->GetItemData(row));
}

CCmdNameXmlInfo* CCmdSearchDlg::TreeItem(const wxTreeItemId& id) const {
    auto* data = dynamic_cast<CSettingTreeData*>(m_settingsTree->GetItemData(id));
    return data ? data->m_item : nullptr;
}

wxString CCmdSearchDlg::GetSearchText() { return m_searchEdit->GetValue(); }

void CCmdSearchDlg::SetSearchText(const wxString& text) { m_searchEdit->ChangeValue(text); }

void CCmdSearchDlg::DeleteAllResults() { m_resultList->DeleteAllItems(); }

void CCmdSearchDlg::InsertFirstResult(const SearchResult& result) {
    const long row = m_resultList->InsertItem(0, result.text);
    m_resultList->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(result.item));
}

void CCmdSearchDlg::SetResultsRedraw(bool on) {
    if (!on && !m_redrawOff) m_resultList->Freeze();
    if (on && m_redrawOff) m_resultList->Thaw();
    m_redrawOff = !on;
}

void CCmdSearchDlg::ShowTree(const std::vector<SearchTreeNode>& roots) {
    m_settingsTree->DeleteAllItems();
    const wxTreeItemId root = m_settingsTree->AddRoot(wxString());
    AddTreeNodes(m_settingsTree, root, roots);
}

void CCmdSearchDlg::SelectFirstRoot() {
    if (m_settingsTree->IsEmpty()) return;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_settingsTree->GetFirstChild(m_settingsTree->GetRootItem(), cookie);
    if (!first.IsOk()) return;
    m_settingsTree->SelectItem(first);
    m_settingsTree->ScrollTo(first);
}

void CCmdSearchDlg::HideSearch() { Hide(); }

void CCmdSearchDlg::ShowSetting(const wxString& pageName, CCmdNameXmlInfo* item) {
    if (!m_window) return;
    wxString name = pageName;
    SendPrivateMessage(m_window.get(), kMsgShowSetting, reinterpret_cast<intptr_t>(&name),
                       reinterpret_cast<intptr_t>(item));
}
