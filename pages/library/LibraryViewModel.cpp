/*
 * Turns a configuration library into grid rows, cell texts, drop-down and toggle states and pop-up
 * geometry, and carries out what follows an edit. The free functions work on one item or on the
 * library passed in, while CLibraryViewModel keeps a library pointer that may be null. An edit is
 * already stored on its item when ItemChanged or ImageGroupChanged runs; they spread it to sets of
 * the same image group and bind the pages again. Columns count from 1 here and sets from 0, so
 * column 3 holds set 2. Redraws go out through the refresh callback.
 */
#include "pages/library/LibraryViewModel.h"

#include "description/SettingsList.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Parse.h"

#include <algorithm>

namespace libraryview {

// An item without a control type can still be edited as text, while an unknown type is only shown.
// The comparison is exact, so a type in other letter case ends up as Plain.
CellKind KindForType(const wxString& type) {
    if (type.empty()) return CellKind::Default;
    if (type == wxT("RADIO")) return CellKind::Toggle;
    if (type == wxT("LED")) return CellKind::Led;
    if (type == wxT("PREIMAGE")) return CellKind::PreImage;
    if (type == wxT("COMBOBOX")) return CellKind::Combo;
    if (type == wxT("RANGEEDIT") || type == wxT("SLIDEREDIT") || type == wxT("FOCUSEDIT")) return CellKind::Numeric;
    if (type == wxT("PAGE1D") || type == wxT("PAGE2D")) return CellKind::Page;
    return CellKind::Plain;
}

bool EditsInPlace(CellKind kind) {
    return kind == CellKind::Default || kind == CellKind::Combo || kind == CellKind::Numeric;
}

namespace {

GridRow FixedRow(const wxChar* key, const wchar_t* text, CMultipleConfigurationMnt::ItemArray items, CellKind kind) {
    GridRow row;
    row.caption = TranslateText(key, wxString(text));
    row.items = std::move(items);
    row.fixedKind = kind;
    row.fixed = true;
    return row;
}

}  // namespace

// The item pointers in the rows belong to the library's sets and end when the library is loaded
// again, so rows must be rebuilt after a load.
std::vector<GridRow> BuildRows(CMultipleConfigurationMnt& library) {
    std::vector<GridRow> rows;
    // OtherList is filled by the classification, so without this step the rows after the fixed
    // ones would be missing.
    library.ClassifyAllItems();
    // Without a set there is no first set to take the rows from, and the dereference of set 0
    // below relies on this return.
    if (library.Count() == 0) return rows;
    CMultipleConfigurationMnt::ItemArray names, enables, page1D, page2D, retries, groups, tasks;
    library.CollectNameItems(names);
    library.CollectEnableItems(enables);
    library.Collect1DPageItems(page1D);
    library.Collect2DPageItems(page2D);
    library.CollectRetryItems(retries);
    library.CollectImageGroupItems(groups);
    library.CollectImageTaskItems(tasks);
    rows.push_back(FixedRow(wxT("ID_TEXT_MULCFG_NAME"), L"名称", names, CellKind::Name));
    rows.push_back(FixedRow(wxT("ID_TEXT_MULCFG_ENABLED"), L"使能", enables, CellKind::Toggle));
    rows.push_back(FixedRow(wxT("ID_TEXT_LIB_1D"), L"识读1D条码", page1D, CellKind::Page));
    rows.push_back(FixedRow(wxT("ID_TEXT_LIB_2D"), L"识读2D条码", page2D, CellKind::Page));
    rows.push_back(FixedRow(wxT("ID_FRDTEXT_MPCRTY"), L"多组重试次数", retries, CellKind::Numeric));
    // The group list is either empty or has one item per set, because a single set without a group
    // empties it.
    if (!groups.empty()) {
        rows.push_back(FixedRow(wxT("ID_TEXT_IMAGE_GROUP_NO"), L"图像分组号", groups, CellKind::Combo));
        // The task row needs every set's task as well.
        if (tasks.size() == groups.size())
            rows.push_back(FixedRow(wxT("ID_TEXT_IMAGE_TASK_NO"), L"图像任务组号", tasks, CellKind::Combo));
    }
    // The first set decides the rows; a set with more settings shows only as many.
    const auto& first = library.GetConfiguration(0)->OtherList();
    // Settings are matched by position in the list and not by command name. If the first set has 5
    // settings and another has 3, that other set gets null in the last two rows.
    for (size_t r = 0; r < first.size(); ++r) {
        GridRow row;
        row.caption = first[r]->GetCaption();
        for (int k = 0; k < library.Count(); ++k) {
            const auto& other = library.GetConfiguration(k)->OtherList();
            row.items.push_back(r < other.size() ? other[r] : nullptr);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// In a fixed row the set plays no part. In the other rows each set's own item decides, so one row
// can mix kinds, and a null item gives a cell that can't be edited.
CellKind KindOf(const GridRow& row, size_t set) {
    if (row.fixed) return row.fixedKind;
    const CCmdNameXmlInfo* item = set < row.items.size() ? row.items[set] : nullptr;
    return item ? KindForType(item->m_controlType) : CellKind::Plain;
}

// The two page cells hold no value of their own; their text is the list of enabled codes of the
// set found through the item's m_configIndex. An LED cell shows its raw value, and the rest go
// through the item's value texts.
wxString CellText(CMultipleConfigurationMnt& library, CCmdNameXmlInfo* item) {
    if (!item) return {};
    const CMultipleConfiguration* config = library.GetConfiguration(item->m_configIndex);
    if (item->m_controlType == wxT("PAGE1D")) return config ? config->GetEnabled1DText() : wxString();
    if (item->m_controlType == wxT("PAGE2D")) return config ? config->GetEnabled2DText() : wxString();
    if (item->m_controlType == wxT("LED")) return item->m_currentValue;
    return item->GetValueText(item->m_currentValue);
}

// With entries 1, 2 and 3, the range 1|2, nothing unsupported and the current value 2, the result
// is entries 1 and 2 with selected = 1. If 3 were unsupported and current, it would be listed too,
// as long as the range or this rule admits it.
std::vector<ComboEntry> ComboEntries(const CCmdNameXmlInfo& item, int* selected) {
    if (selected) *selected = -1;
    SettingsItemList list;
    ParseSettingsItems(item.m_settingsList, list, false);
    wxArrayString allowed, unsupported;
    SplitBarList(item.m_range, allowed);
    SplitBarList(item.m_unsupportedList, unsupported);
    const long current = LeadingDecimal(item.m_currentValue);
    std::vector<ComboEntry> entries;
    for (const SettingsListItem* entry : list) {
        const bool isUnsupported = unsupported.Index(entry->value) != wxNOT_FOUND;
        const bool listed = isUnsupported ? entry->number == current : allowed.Index(entry->value) != wxNOT_FOUND;
        if (!listed) continue;
        // The position counts the listed entries and not those of the full list, so it is taken
        // before the push. The first match wins if a number occurs twice.
        if (selected && entry->number == current && *selected < 0) *selected = int(entries.size());
        entries.push_back({entry->display, entry->number});
    }
    ClearSettingsItems(list);
    return entries;
}

// Unless the list has exactly two entries, the defaults Off/0 and On/1 stay. The first entry is
// the off state and the second the on state.
ToggleStates ToggleStatesOf(const CCmdNameXmlInfo& item) {
    ToggleStates states;
    SettingsItemList list;
    ParseSettingsItems(item.m_settingsList, list, false);
    if (list.size() == 2) {
        states.offText = list[0]->display;
        states.offNumber = list[0]->number;
        states.onText = list[1]->display;
        states.onNumber = list[1]->number;
        // Numbers outside the item's limits are pulled to the minimum for off and to the maximum
        // for on. With limits 0 to 1 and entries 0 and 5, on becomes 1.
        if (states.offNumber < item.m_minimum || states.offNumber > item.m_maximum) states.offNumber = item.m_minimum;
        if (states.onNumber < item.m_minimum || states.onNumber > item.m_maximum) states.onNumber = item.m_maximum;
    }
    ClearSettingsItems(list);
    // This must follow the adjustment of offNumber. Whatever differs from the off number counts as
    // on, even a number that is neither state.
    states.on = LeadingDecimal(item.m_currentValue) != states.offNumber;
    return states;
}

// With off = 0 and on = 1, a current value of 7 counts as on, so the flip stores 0 and the off
// text.
void FlipToggle(CCmdNameXmlInfo& item) {
    const ToggleStates states = ToggleStatesOf(item);
    const bool on = !states.on;
    const wxString text = on ? states.onText : states.offText;
    item.SetValue(wxString::Format(wxT("%ld"), on ? states.onNumber : states.offNumber), &text);
    CMultipleConfigurationMnt::RefreshLibraryButton();
}

bool EditInPopup(CCmdNameXmlInfo& item, const std::function<bool()>& run) {
    // These must be copies taken before the run, since the pop-up changes the item while it is
    // open. An empty run function ends like a cancelled pop-up.
    const wxString value = item.m_currentValue, text = item.m_displayText;
    if (run && run()) return true;
    item.SetValue(value, text);
    return false;
}

// The extra 8 pixels match LayoutPopup, which puts 4 above the button and leaves 8 below it. An
// editor of 240 x 160 gives 240 x 198.
wxSize PopupSize(const wxSize& content) { return {content.x, content.y + kPopupButtonBand + 8}; }

// On a 1920 x 1080 screen at the origin, a 240 x 198 pop-up for a cell at (1800, 1000) goes to
// (1680, 882). GetRight and GetBottom name the last pixel inside, hence the + 1.
wxPoint PopupPosition(const wxPoint& cellOnScreen, const wxSize& size, const wxRect& screen) {
    wxPoint at = cellOnScreen;
    if (at.x + size.x > screen.GetRight() + 1) at.x = screen.GetRight() + 1 - size.x;
    // Checked after the right edge, so a pop-up wider than the screen starts at the left edge.
    if (at.x < screen.x) at.x = screen.x;
    if (at.y + size.y > screen.GetBottom() + 1) at.y = screen.GetBottom() + 1 - size.y;
    return at;
}

// A client area of 240 x 198 puts the content bottom at 164 and the button at (120, 168) with size
// 100 x 22.
PopupLayout LayoutPopup(const wxSize& client) {
    PopupLayout layout;
    const int contentBottom = client.y - kPopupButtonBand - 4;
    layout.content = wxRect(16, 0, client.x - 16, contentBottom);
    layout.ok = wxRect(client.x - 120, contentBottom + 4, 100, kPopupButtonBand - 8);
    return layout;
}

// Integer arithmetic cuts the scaled width: a 2560 pixel screen gives 711. With a row height of 20
// and a tab strip of 25 the height is 135 + 30 = 165, and without groups it is 230.
wxSize PreproPopupContentSize(int screenWidth, int groups, int firstRowHeight, int tabStripHeight) {
    const int width = screenWidth > 1920 ? screenWidth * 400 / 1440 : 400;
    const int editor = groups > 0 ? firstRowHeight * 4 + 30 + tabStripHeight : 200;
    return {width, editor + 30};
}

int LedModeOf(const CCmdNameXmlInfo& item) { return int(LeadingDecimal(item.m_currentValue)); }

std::vector<CopyEntry> CLibraryViewModel::SourceEntries() const {
    std::vector<CopyEntry> entries;
    if (!m_library) return entries;
    if (m_library->CurrentSettingsFlag())
        entries.push_back({TranslateText(wxT("ID_TEXT_AUTO_TEST_CURRENT"), wxString(L"当前配置")), kCurrentSettings});
    for (int k = 0; k < m_library->Count(); ++k) entries.push_back({m_library->GetConfigName(k), k});
    return entries;
}

// With three sets and source 1 the list is the current settings, set 0 and set 2. When the source
// is the current settings, all sets are listed and the current settings are not.
std::vector<CopyEntry> CLibraryViewModel::TargetEntries(int source) const {
    std::vector<CopyEntry> entries;
    if (!m_library) return entries;
    if (source != kCurrentSettings && m_library->CurrentSettingsFlag())
        entries.push_back({TranslateText(wxT("ID_TEXT_AUTO_TEST_CURRENT"), wxString(L"当前配置")), kCurrentSettings});
    for (int k = 0; k < m_library->Count(); ++k)
        if (k != source) entries.push_back({m_library->GetConfigName(k), k});
    return entries;
}

// Binds the page items again to the set the pages show, so that they pick up values changed behind
// them. Callers must have checked m_library for null.
void CLibraryViewModel::FollowPages() {
    if (g_currentConfigIndex != kCurrentSettingsIndex) m_library->ShowConfiguration(g_currentConfigIndex);
}

// A copy between sets or from the pages redraws the grid and sends the target's record. A copy to
// the current settings changes page items only, so the grid needs no redraw.
void CLibraryViewModel::Copy(int source, int target) {
    if (!m_library || source == target) return;
    if (source != kCurrentSettings && target != kCurrentSettings) {
        m_library->CopyConfiguration(source, target);
        Refresh();
        m_library->SendIfChanged(target);
    } else if (target == kCurrentSettings) {
        if (CMultipleConfiguration* config = m_library->GetConfiguration(source)) config->CopyToPageItems();
    } else if (CMultipleConfiguration* config = m_library->GetConfiguration(target)) {
        config->CopyFromPageItems();
        Refresh();
        m_library->SendIfChanged(target);
    }
    FollowPages();
}

// The value is shared with send = false, so the partners in the group store it while only the
// edited set's record is sent here. Without an item there is nothing to share or redraw, but the
// record is still checked.
void CLibraryViewModel::ItemChanged(int column, const CCmdNameXmlInfo* item) {
    if (!m_library) return;
    if (item) m_library->ShareWithImageGroup(column - 1, *item, false);
    FollowPages();
    if (item) Refresh();
    m_library->SendIfChanged(column - 1);
}

// A set that joins a group takes over the imaging settings and retry count of the lowest-numbered
// other set in it. With groups 1, 2, 2 and set 0 moved to group 2, the partner is set 1.
void CLibraryViewModel::ImageGroupChanged(int column) {
    if (!m_library) return;
    const int n = column - 1;
    CMultipleConfiguration* config = m_library->GetConfiguration(n);
    if (!config) return;
    CMultipleConfigurationMnt::ItemArray groups;
    m_library->CollectImageGroupItems(groups);
    int partner = -1;
    for (size_t k = 0; k < groups.size() && partner < 0; ++k)
        if (int(k) != n && groups[k]->m_currentValue == config->m_imageGroup.m_currentValue) partner = int(k);
    if (partner >= 0) m_library->CopyImagingSettings(partner, n);
    // Has to come before the send, because it may lower this set's task number, which is part of
    // the record.
    m_library->UpdateTaskNumbers();
    if (partner >= 0) m_library->SendIfChanged(n);
    Refresh();
    FollowPages();
}

// Drops edits that were not committed, in all sets, and then updates the button, which would
// otherwise still reflect them.
void CLibraryViewModel::Close() {
    if (!m_library) return;
    for (int k = 0; k < m_library->Count(); ++k) m_library->GetConfiguration(k)->RevertValues();
    CMultipleConfigurationMnt::RefreshLibraryButton();
}

}  // namespace libraryview
