#include "controls/model/CompareDefaultModel.h"

#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"

std::vector<CompareRow> BuildCompareRows(CCmdNameXmlInfo* boundItem, bool showDiffering, bool showMatching) {
    std::vector<CompareRow> rows;
    if (!boundItem || !boundItem->m_cmdObject) return rows;
    CPageMntXmlInfo* pages = boundItem->m_cmdObject->GetPageDescription();
    if (!pages) return rows;
    for (const auto& [name, item] : pages->GetAllCommands()) {
        if (!item || !item->HasEditableValue()) continue;
        const bool differs = item->m_currentValue != item->m_defaultValue;
        if (!(differs ? showDiffering : showMatching)) continue;
        CompareRow row;
        row.item = item;
        row.command = wxString::Format(wxT("%s(%s)"), item->GetCaption(), item->m_commandName);
        row.defaultText = item->GetValueText(item->m_defaultValue);
        row.currentText = item->GetValueText(item->m_currentValue);
        row.differs = differs;
        rows.push_back(row);
    }
    return rows;
}

int RestoreDiffering(const std::vector<CCmdNameXmlInfo*>& items) {
    int restored = 0;
    for (CCmdNameXmlInfo* item : items) {
        if (!item || item->m_defaultValue == item->m_currentValue) continue;
        item->RestoreDefault();
        ++restored;
    }
    return restored;
}
