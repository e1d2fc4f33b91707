#include "UndoMntCmd.h"

#include "description/CmdNameXmlInfo.h"

#include <algorithm>

bool CUndoMntCmd::Contains(const CCmdNameXmlInfo* item) const {
    std::lock_guard<std::mutex> hold(m_lock);
    return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

void CUndoMntCmd::Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_items.clear();
}

void CUndoMntCmd::Forget(CCmdNameXmlInfo* item) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_items.remove(item);
}

std::list<CCmdNameXmlInfo*> CUndoMntCmd::GetItems() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_items;
}

size_t CUndoMntCmd::GetCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_items.size();
}

std::list<CCmdNameXmlInfo*> CUndoMntCmd::TakeItems() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::list<CCmdNameXmlInfo*> taken;
    taken.swap(m_items);
    return taken;
}

void CUndoMntCmd::ReturnItems(const std::list<CCmdNameXmlInfo*>& items) {
    std::lock_guard<std::mutex> hold(m_lock);
    std::list<CCmdNameXmlInfo*> merged;
    for (CCmdNameXmlInfo* item : items)
        if (std::find(merged.begin(), merged.end(), item) == merged.end()) merged.push_back(item);
    for (CCmdNameXmlInfo* item : m_items)
        if (std::find(merged.begin(), merged.end(), item) == merged.end()) merged.push_back(item);
    m_items.swap(merged);
}

void CUndoMntCmd::TrackCrop(CCmdNameXmlInfo* item) {
    if (item->m_cmdObject && item->m_commandName != wxT("CADMRI"))
        item->m_cmdObject->TrackCropSetting(item->m_commandName, item->m_currentValue);
}

void CUndoMntCmd::RecordChange(CCmdNameXmlInfo* item, bool send) {
    if (!item || !item->HasEditableValue()) return;
    if (item->ConflictsWithDiffer()) {
        // Two commands that must differ may not take the same value: the item
        // falls back to what the device holds.
        item->m_currentValue = item->m_deviceValue;
        if (!item->m_isCopy && item->m_control) item->m_control->ShowValue(0);
        return;
    }
    if (!item->m_noPreview && send && !PreviewsHeld()) SendTemporaryItem(item);
    TrackCrop(item);
    std::lock_guard<std::mutex> hold(m_lock);
    if (std::find(m_items.begin(), m_items.end(), item) == m_items.end()) m_items.push_back(item);
}

void CUndoMntCmd::RemoveChange(CCmdNameXmlInfo* item, bool resend, bool skipWhenUnchanged) {
    if (!item) return;
    if (!item->m_noPreview && resend && !(skipWhenUnchanged && item->m_deviceValue == item->m_currentValue))
        SendTemporaryItem(item);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_items.remove(item);
    }
    TrackCrop(item);
}

void CUndoMntCmd::SendTemporaryValue(const wxString& name, const wxString& value) {
    if (!m_imagePanel && !m_deviceWindow) return;
    if (m_previewFilter && !m_previewFilter(name, value)) return;
    wxString text = wxString::Format(wxT("#%s%s"), name, value);
    if (m_imagePanel) m_imagePanel->QueueCommand(text);
    if (m_deviceWindow && m_deviceQueueEnabled) m_deviceWindow->QueueCommand(text);
}

void CUndoMntCmd::SendTemporaryItem(const CCmdNameXmlInfo* item) {
    if (item) SendTemporaryValue(item->m_commandName, item->m_currentValue);
}
