#include "controls/model/CompareXmlModel.h"

#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

namespace {

bool IsHiddenValue(const wxString& command) { return command == wxT("WIFPWD"); }

}  // namespace

bool LoadCompareFile(const wxString& path, CompareFileValues& values) {
    if (!wxFileName::FileExists(path)) return false;
    wxLogNull quiet;  // a bad file is reported by the caller
    wxXmlDocument doc;
    if (!doc.Load(path, wxT("UTF-8"))) return false;
    const wxXmlNode* root = doc.GetRoot();
    if (!root || (root->GetName() != wxT("Tambel") && root->GetName() != wxT("Tamble"))) return false;
    CompareFileValues read;
    for (const wxXmlNode* n = root->GetChildren(); n; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE || n->GetName() != wxT("Command")) continue;
        const wxString name = n->GetAttribute(wxT("CommandName"), wxString());
        if (!name.empty()) read.emplace(name, n->GetAttribute(wxT("Value"), wxString()));
    }
    values.swap(read);
    return true;
}

std::vector<CompareRow> BuildCompareXmlRows(CCmdNameXmlInfo* boundItem, const CompareFileValues& values,
                                            bool showUnmatched, bool showMatched) {
    std::vector<CompareRow> rows;
    if (!boundItem || !boundItem->m_cmdObject) return rows;
    CPageMntXmlInfo* pages = boundItem->m_cmdObject->GetPageDescription();
    if (!pages) return rows;
    const auto& all = pages->GetAllCommands();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        CCmdNameXmlInfo* item = it->second;
        if (!item || !item->HasEditableValue()) continue;
        const auto found = values.find(item->m_commandName);
        const bool inFile = found != values.end();
        const bool differs = !inFile || found->second != item->m_currentValue;
        if (!(differs ? showUnmatched : showMatched)) continue;
        CompareRow row;
        row.item = item;
        row.command = wxString::Format(wxT("%s(%s)"), item->GetCaption(), item->m_commandName);
        if (IsHiddenValue(item->m_commandName)) {
            // The stored network password is not shown; matching still uses it.
            if (inFile) row.defaultText = wxT("******");
            row.currentText = wxT("******");
        } else {
            if (inFile) row.defaultText = item->GetValueText(found->second);
            row.currentText = item->GetValueText(item->m_currentValue);
        }
        row.differs = differs;
        rows.push_back(row);
    }
    return rows;
}

int CloneFileValues(const std::vector<CCmdNameXmlInfo*>& items, const CompareFileValues& values) {
    int changed = 0;
    for (CCmdNameXmlInfo* item : items) {
        if (!item) continue;
        const auto found = values.find(item->m_commandName);
        if (found == values.end() || found->second == item->m_currentValue) continue;
        item->SetValue(found->second, item->GetValueText(found->second));
        if (item->m_control) item->m_control->ShowValue(2);
        ++changed;
    }
    return changed;
}
