/*
 * Keeps a grid of switches in step with the settings they control. LoadSwitches builds the header
 * and items, Layout places them, and DrawAll paints them and records the rectangles that clicks
 * are tested against. A user's switching goes through SetOn, which writes the setting; a change of
 * the setting comes back through SetLampOn, which only updates the picture. Switch and setting
 * item hold plain pointers to each other, so each link has to be undone when either side goes.
 */
#include "SwitchPanelMntInfo.h"

#include "CmdNameXmlInfo.h"
#include "DescriptionText.h"
#include "PageMntXmlInfo.h"
#include "SettingsList.h"
#include "shell/LayoutMetrics.h"

#include <wx/arrstr.h>
#include <wx/xml/xml.h>

#include <algorithm>

namespace {
constexpr int kCaptionMargin = 6;  // between a caption and its frame's right edge
}  // namespace

// ---------------------------------------------------------------- one switch

CSwitchPanelInfo::CSwitchPanelInfo() = default;

CSwitchPanelInfo::~CSwitchPanelInfo() {
    // Another lamp may have taken the slot since, so it is cleared only while it still points
    // here; otherwise the item would lose its present lamp.
    if (m_linkedItem && m_linkedItem->m_lamps[m_linkSlot] == this) m_linkedItem->m_lamps[m_linkSlot] = nullptr;
}

void CSwitchPanelInfo::ItemGone(CCmdNameXmlInfo* item) {
    if (item == m_linkedItem) m_linkedItem = nullptr;
}

void CSwitchPanelInfo::LinkToItem(CCmdNameXmlInfo* item, int slot) {
    if (!item) return;
    // Leaves the old slot first, since the destructor knows only the latest item and slot and
    // could not clear an earlier one.
    if (m_linkedItem && m_linkedItem->m_lamps[m_linkSlot] == this) m_linkedItem->m_lamps[m_linkSlot] = nullptr;
    // The slot holds one lamp: a lamp it held before no longer hears of the item.
    if (ISettingLamp* previous = item->m_lamps[slot]; previous && previous != this) previous->ItemGone(item);
    item->m_lamps[slot] = this;
    m_linkedItem = item;
    m_linkSlot = slot;
}

// Looked up by name on each call and not cached, so callers must expect null whenever the owner,
// its page description or the command is absent.
CCmdNameXmlInfo* CSwitchPanelInfo::SettingItem() const {
    if (m_commandName.empty() || !m_owner) return nullptr;
    CPageMntXmlInfo* description = m_owner->GetPageDescription();
    return description ? description->FindCommand(m_commandName) : nullptr;
}

bool CSwitchPanelInfo::ReadSwitch(const wxXmlNode* element) {
    if (!nav::IsElement(element, wxT("TabNode"))) return false;
    const wxString name = pages::NodeAttribute(element, wxT("name"));
    const wxString langId = pages::NodeAttribute(element, wxT("langID"));
    m_key = pages::NodeAttribute(element, wxT("key"));
    m_commandName = pages::NodeAttribute(element, wxT("CommandName"));
    m_caption = nav::Caption(langId, name);
    m_check = nav::NumberAttribute(element, wxT("check"), wxT("0"));
    // With check 0 there is no switch to draw or click, so no state is needed. The node is still
    // kept, as it is below when the setting item is not found.
    if (m_check == 0) return true;
    CCmdNameXmlInfo* item = SettingItem();
    if (!item) return true;
    // Any value other than "0" counts as on, not just the value that switching on would write.
    m_onState = item->m_currentValue != wxT("0") ? 1 : 0;
    // Check 1 keeps the preset on value "1". Other kinds take the first entry whose number is not
    // 0: the list "Off:0|On:3" makes the on value "3".
    if (m_check != 1) {
        SettingsItemList entries;
        ParseSettingsItems(OnValueList(*item), entries, true);
        for (const SettingsListItem* entry : entries) {
            if (entry->number != 0) {
                m_onValue = entry->value;
                break;
            }
        }
        ClearSettingsItems(entries);
    }
    return true;
}

void CSwitchPanelInfo::SetOn(bool on) {
    const int state = on ? 1 : 0;
    if (m_onState == state) return;
    // Stored before the write, so a SetLampOn call with the same state during SetValue returns at
    // once. The state also changes when no setting item is bound.
    m_onState = state;
    CCmdNameXmlInfo* item = SettingItem();
    if (!item) return;
    const wxString value = on ? m_onValue : wxString(wxT("0"));
    item->SetValue(value, item->GetValueText(value));
    if (item->m_control) item->m_control->ShowCurrentValue();
}

// Does not write the setting, so a change reported by the setting cannot loop back into it.
void CSwitchPanelInfo::SetLampOn(bool on) {
    const int state = on ? 1 : 0;
    if (m_onState == state) return;
    m_onState = state;
    if (m_panelWindow) m_panelWindow->Repaint(true);
}

int CSwitchPanelInfo::LeastWidth(INavPainter& painter) const {
    int pw = 0, ph = 0;
    // What Draw puts before and after the caption.
    int around = 2;
    // Must match Draw: the caption starts 6 further in, the frame ends 2 before the right edge,
    // and the margin follows. With the 2 above, a framed switch without a picture needs 16 pixels
    // besides its caption.
    if (!m_noFrame && painter.PictureSize(m_framePicture, pw, ph)) around += 6 + 2 + kCaptionMargin;
    if (m_check != 0 && painter.PictureSize(m_onPicture, pw, ph)) around += pw + 6;
    // The caption is centred in the height, inside the frame's 4 pixels less.
    const int room = m_height - 8;
    const int oneLine = std::max(1, painter.MeasureText(m_caption, 0, 0).width);
    // When not even one line fits the height, wrapping cannot help, so the full one-line width is
    // asked for.
    if (m_caption.empty() || painter.MeasureText(m_caption, oneLine, INavPainter::kWrap).height > room)
        return around + oneLine;
    // No word is cut: the widest one is the least.
    int low = 1;
    for (const wxString& word : wxSplit(m_caption, ' ', 0))
        low = std::max(low, painter.MeasureText(word, 0, 0).width);
    // The narrowest wrap whose lines fit: fewer lines never need more width.
    int high = std::max(low, oneLine);
    // Halves the range while high stays a width that fits. From 40 to 100 the first try is 70: if
    // it fits, high becomes 70, otherwise low becomes 71.
    while (low < high) {
        const int mid = (low + high) / 2;
        if (painter.MeasureText(m_caption, mid, INavPainter::kWrap).height <= room) high = mid;
        else low = mid + 1;
    }
    return around + low;
}

int CSwitchPanelInfo::Draw(INavPainter& painter, const CSwitchPanelInfo* selected) {
    const bool isSelected = selected == this;
    painter.FillRect(m_rect, m_background);
    int x = m_rect.left + 2;
    int pw = 0, ph = 0;
    const wxString& frame = isSelected ? m_selectedFramePicture : m_framePicture;
    bool framed = false;
    if (!m_noFrame && painter.PictureSize(frame, pw, ph)) {
        m_frameRect = {m_rect.left + 4, m_rect.top, m_rect.left + 4 + m_rect.Width() - 6, m_rect.top + m_rect.Height() - 4};
        painter.StretchPicture(frame, RowRect(), m_frameRect);
        x += 6;
        framed = true;
    }
    if (m_check != 0) {
        const wxString& picture = m_onState == 1 ? m_onPicture : m_offPicture;
        painter.PictureSize(picture, pw, ph);
        const int top = m_rect.top + (m_height - ph) / 2;
        painter.DrawPicture(picture, x, top);
        // Recorded while drawing because the size comes from the picture; ToggleHeaderAt tests
        // clicks against this rectangle.
        m_switchRect = {x, top, x + pw, top + ph};
        x += pw + 6;
    }
    // Inside a frame the caption keeps the frame's margin on the right too, so that
    // no text runs onto the frame.
    const int right = framed ? m_frameRect.right - kCaptionMargin : m_rect.right;
    // In a very narrow switch the right edge could fall before x; the maximum keeps the width from
    // going negative.
    RowRect caption{x, m_rect.top, std::max(x, right), m_rect.bottom};
    const TextExtent extent = painter.MeasureText(m_caption, caption.Width(), INavPainter::kWrap);
    caption.top = m_rect.top + (m_height - extent.height) / 2;
    caption.bottom = caption.top + extent.height;
    m_captionRect = caption;
    painter.DrawText(m_caption, caption, isSelected ? m_selectedText : m_text, INavPainter::kWrap);
    return m_height;
}

// ---------------------------------------------------------------- the grid

CSwitchPanelMntInfo::~CSwitchPanelMntInfo() = default;

bool CSwitchPanelMntInfo::LoadSwitches(const wxString& fileName) {
    auto doc = nav::LoadNavigationFile(fileName);
    if (!doc) return false;
    // Points into m_items, so it is reset before the items are destroyed.
    m_selected = nullptr;
    m_items.clear();
    m_header = MakeSwitch();
    // Set before Read, because reading the on state looks the setting up through the owner.
    m_header->m_owner = m_owner;
    m_header->m_panelWindow = m_panelWindow;
    m_header->m_noFrame = false;
    m_header->m_height = g_controlHeight + 4;
    const wxXmlNode* first = nav::FirstElement(doc->GetRoot());
    // The header needs no page of its own.
    if (nav::IsElement(first, wxT("TabNode"))) m_header->Read(first);
    for (const wxXmlNode* c = first->GetChildren(); c; c = c->GetNext()) {
        if (!nav::IsElement(c, wxT("TabNode"))) continue;
        auto item = MakeSwitch();
        item->m_owner = m_owner;
        item->m_panelWindow = m_panelWindow;
        item->m_height = 2 * g_controlHeight + 4;
        m_header->m_noFrame = true;
        // An item that Read refuses is destroyed here and takes no place in the grid.
        if (!item->Read(c)) continue;
        if (!m_selected) m_selected = item.get();
        // The move passes on ownership without moving the object, so m_selected stays valid.
        m_items.push_back(std::move(item));
    }
    return true;
}

int CSwitchPanelMntInfo::LeastWidth(INavPainter& painter) const {
    int widest = 0;
    for (const auto& item : m_items) widest = std::max(widest, item->LeastWidth(painter));
    const int header = m_header ? m_header->LeastWidth(painter) : 0;
    // Columns are equally wide, so the widest item sets them all: 90 in three columns asks for
    // 270, even if the header needs only 200.
    return std::max(header, widest * m_columns);
}

int CSwitchPanelMntInfo::GetPanelHeight() const {
    const int header = m_header ? m_header->m_height : 0;
    if (m_items.empty()) return header;
    // Rounds up so that a part-filled row counts: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (static_cast<int>(m_items.size()) + m_columns - 1) / m_columns;
    return header + rows * m_items.front()->m_height;
}

void CSwitchPanelMntInfo::Layout(int left, int top, int right, int) {
    if (!m_header) return;
    m_header->m_rect = {left, top, right, top + m_header->m_height};
    // Whole pixels only: a width of 100 in three columns gives 33 each and leaves one pixel unused
    // at the right.
    const int column = (right - left) / m_columns;
    int x = left;
    int y = top + m_header->m_height;
    int inRow = 0;
    for (auto& item : m_items) {
        item->m_rect = {x, y, x + column, y + item->m_height};
        x += column;
        if (++inRow == m_columns) {
            inRow = 0;
            x = left;
            y += item->m_height;
        }
    }
}

// Items are drawn first because the header's state follows from theirs, and the header is drawn
// last with the new state. The extra repaint is asked for only on a change, so the drawing it
// causes does not ask again.
void CSwitchPanelMntInfo::DrawAll(INavPainter& painter) {
    if (!m_header) return;
    bool allOn = true;
    for (auto& item : m_items) {
        item->Draw(painter, m_selected);
        allOn = allOn && item->m_onState == 1;
    }
    const int state = allOn ? 1 : 0;
    if (m_header->m_onState != state) {
        m_header->m_onState = state;
        if (m_panelWindow) m_panelWindow->Repaint(true);
    }
    m_header->Draw(painter, nullptr);
}

bool CSwitchPanelMntInfo::ToggleHeaderAt(int x, int y) {
    if (!m_header || m_header->m_check == 0 || !nav::Contains(m_header->m_switchRect, x, y)) return false;
    // Worked out once, so that all items get the same target; SetOn skips those already there.
    const bool on = m_header->m_onState != 1;
    m_header->m_onState = on ? 1 : 0;
    if (m_panelWindow) m_panelWindow->Repaint(true);
    for (auto& item : m_items) item->SetOn(on);
    return true;
}

CSwitchPanelInfo* CSwitchPanelMntInfo::ItemAt(int x, int y) const {
    // Uses the rectangles from the last Layout, so a click can be matched only after the grid has
    // been placed.
    for (const auto& item : m_items)
        if (nav::Contains(item->m_rect, x, y)) return item.get();
    return nullptr;
}
