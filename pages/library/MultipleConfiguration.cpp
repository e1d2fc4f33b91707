/*
 * Keeps a library of configuration sets, moves their values between device records, grid and page
 * items, and sends changed sets to the device. LoadConfigurations splits the library text and
 * decodes each record into a set; ClassifyAllItems then completes the settings from the page
 * descriptions and sorts them into lists. An item has a current value, which edits change, and a
 * device value, which tells whether the set is changed and what a revert restores.
 * ShowConfiguration ties page items to one set's items. SendIfChanged encodes a set's current
 * values and sends the record as a temporary value, unless it equals the one last sent.
 */
#include "pages/library/MultipleConfiguration.h"

#include "connection/UndoMntCmd.h"
#include "description/PageMntXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Parse.h"

#include <algorithm>
#include <map>

// The set the pages show, or kCurrentSettingsIndex while they show the device's current settings.
// It is shared by the whole program.
int g_currentConfigIndex = kCurrentSettingsIndex;

namespace {

// Settings that every configuration of one image group shares.
const wxChar* const kImagingNames[] = {wxT("ILLPOS"), wxT("FOCPOS"), wxT("EXPFGN"), wxT("EXPFET"),
                                       wxT("IPPGAM"), wxT("IPPDEN"), wxT("IPPEDC")};

bool IsImagingName(const wxString& name) {
    return std::find(std::begin(kImagingNames), std::end(kImagingNames), name) != std::end(kImagingNames);
}

// A count of 3 gives "1:1|2:2|3:3" with text, the form of a settings list, and "1|2|3" without,
// the form of a range. A count of 0 gives an empty string.
wxString NumberList(int count, bool withText) {
    wxString text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text << wxT("|");
        if (withText)
            text << wxString::Format(wxT("%d:%d"), i, i);
        else
            text << i;
    }
    return text;
}

// Marks the item as a library copy with no control. Its m_configIndex leads from the item back to
// its set, which CellText and ApplyLibraryChange rely on.
void InitFixed(CCmdNameXmlInfo& item, int number, const wxString& command, const wxString& type, int minimum,
               int maximum) {
    item.m_isCopy = true;
    item.m_control = nullptr;
    item.m_configIndex = number;
    item.m_commandName = command;
    item.m_controlType = type;
    item.m_minimum = minimum;
    item.m_maximum = maximum;
}

// Stores a value on a library item (which only keeps it and its display text).
void Store(CCmdNameXmlInfo& item, const wxString& value) {
    const wxString display = item.GetValueText(value);
    item.SetValue(value, &display);
}

// A static inside the function is created on first use, so the callback can be set or called at
// any point of program start. It stays empty until one is registered.
std::function<void()>& LibraryButtonRefresher() {
    static std::function<void()> refresh;
    return refresh;
}

}  // namespace

// ---------------------------------------------------------------------------
// One configuration

CMultipleConfiguration::CMultipleConfiguration(ICommandObject* cmd, int number) : m_cmd(cmd), m_number(number) {
    // The limits of the name are a length in bytes and not a value range.
    InitFixed(m_name, number, {}, {}, 1, int(configrecord::kNameBytes));
    InitFixed(m_enable, number, {}, wxT("RADIO"), 0, 1);
    m_enable.m_settingsList = TranslateText(wxT("ID_TEXT_MULCFG_ENABLED_LST"), wxString(L"0:禁用|1:启用"));
    InitFixed(m_page1D, number, {}, wxT("PAGE1D"), 0, 0);
    InitFixed(m_page2D, number, {}, wxT("PAGE2D"), 0, 0);
    InitFixed(m_retry, number, wxT("CMDRETRY"), wxT("RANGEEDIT"), 1, 255);
    m_retry.m_settingsList = m_retry.m_range = wxT("1-255");
    InitFixed(m_imageGroup, number, wxT("IMAGEGROUPNO"), wxT("COMBOBOX"), 1, 8);
    InitFixed(m_imageTask, number, wxT("IMAGETASKNO"), wxT("COMBOBOX"), 1, 8);
    // Eight is only the starting size; LoadConfigurations replaces both lists according to the
    // number of sets loaded.
    for (CCmdNameXmlInfo* item : {&m_imageGroup, &m_imageTask}) {
        item->m_settingsList = NumberList(8, true);
        item->m_range = NumberList(8, false);
    }
    // Set 3 starts as "03". All value fields get the same text, so a new set does not count as
    // renamed.
    const wxString name = wxString::Format(wxT("%02d"), number);
    m_name.m_currentValue = m_name.m_deviceValue = m_name.m_savedValue = m_name.m_displayText = name;
}

CMultipleConfiguration::~CMultipleConfiguration() = default;

// The 1-D and 2-D page items are left out because their text is worked out from the lists and no
// value is stored. Change tracking, commit and revert go through this list, so a new fixed item
// with a value must be added to both overloads.
std::vector<CCmdNameXmlInfo*> CMultipleConfiguration::ValuedFixedItems() {
    return {&m_name, &m_enable, &m_retry, &m_imageGroup, &m_imageTask};
}

std::vector<const CCmdNameXmlInfo*> CMultipleConfiguration::ValuedFixedItems() const {
    return {&m_name, &m_enable, &m_retry, &m_imageGroup, &m_imageTask};
}

// Collects the set's state for a record, from the edited values or from those of the device. The
// group and task flags have no such pair and are the same in both cases.
configrecord::RecordValues CMultipleConfiguration::Values(bool useCurrent) const {
    auto value = [useCurrent](const CCmdNameXmlInfo& item) -> const wxString& {
        return useCurrent ? item.m_currentValue : item.m_deviceValue;
    };
    configrecord::RecordValues v;
    v.number = m_number;
    v.retry = int(LeadingDecimal(value(m_retry)));
    // Decode stores only "0" or "1" here; a value that is still empty counts as enabled.
    v.enabled = value(m_enable) != wxT("0");
    v.name = value(m_name);
    v.hasGroup = m_hasGroup;
    v.hasTask = m_hasTask;
    v.group = int(LeadingDecimal(value(m_imageGroup)));
    v.task = int(LeadingDecimal(value(m_imageTask)));
    // Takes all settings, including those that no page describes and the grid hides, in the order
    // in which they were added.
    for (const auto& item : m_items) v.commands.emplace_back(item->m_commandName, value(*item));
    return v;
}

// An empty result means that no record could be made, and callers must check for it before
// sending.
wxString CMultipleConfiguration::Encode(bool useCurrent, wxString* error) const {
    return configrecord::Encode(Values(useCurrent), error);
}

// With applyOnly the device value stays, so a set with device value 3 that receives 5 counts as
// changed. Without it, all stored values become 5 and the set is unchanged.
void CMultipleConfiguration::SetField(CCmdNameXmlInfo& item, const wxString& value, bool applyOnly) {
    Store(item, value);
    if (!applyOnly) item.m_deviceValue = item.m_savedValue = value;
}

// Reads a record into the set, either as the device's state or, with applyOnly, as an edit on top
// of it. Settings that the record does not mention keep their values.
bool CMultipleConfiguration::Decode(const wxString& record, bool applyOnly) {
    configrecord::RecordValues v;
    v.number = m_number;
    bool headerRead = false;
    const bool found = configrecord::Decode(record, v, &headerRead);
    // Without a readable header nothing has been touched yet, so the set keeps its old state.
    // After this point the set may have changed even if the result is false.
    if (!headerRead) return false;
    SetField(m_retry, wxString::Format(wxT("%d"), v.retry), applyOnly);
    SetField(m_enable, v.enabled ? wxT("1") : wxT("0"), applyOnly);
    SetField(m_name, v.name, applyOnly);
    // The flags follow the record even with applyOnly, so they decide whether the next encoded
    // record carries a group and a task.
    m_hasGroup = v.hasGroup;
    m_hasTask = v.hasTask;
    if (v.hasGroup) SetField(m_imageGroup, wxString::Format(wxT("%d"), v.group), applyOnly);
    if (v.hasTask) SetField(m_imageTask, wxString::Format(wxT("%d"), v.task), applyOnly);
    for (const auto& [name, value] : v.commands) {
        CCmdNameXmlInfo* item = FindItem(name);
        // An applied record can't add settings: names that the set doesn't have are skipped. A
        // record from the device adds them.
        if (applyOnly) {
            if (item) Store(*item, value);
            continue;
        }
        if (!item) item = AddItem(name, value);
        SetField(*item, value, false);
    }
    return found;
}

// Replaces the set's values, edits included, with what the device reports. It fails without
// touching the set if there is no command object, the command fails or the reply is not exactly
// one item.
bool CMultipleConfiguration::QueryFromDevice() {
    if (!m_cmd) return false;
    std::vector<CommandReplyItem> items;
    if (!m_cmd->SendCommand(wxT("@") + configrecord::QueryCommand(m_number), wxT(";"), items, true)) return false;
    if (items.size() != 1) return false;
    return Decode(items[0].value, false);
}

// Searches the settings from the record only. The fixed items, such as the retry count, are not
// found here and need their own handling.
CCmdNameXmlInfo* CMultipleConfiguration::FindItem(const wxString& name) const {
    for (const auto& item : m_items)
        if (item->m_commandName == name) return item.get();
    return nullptr;
}

// A new setting starts unchanged, with the raw value as its display text and no control type until
// ClassifyItems fills these in. Each item is allocated on its own, so pointers to items stay valid
// when m_items grows.
CCmdNameXmlInfo* CMultipleConfiguration::AddItem(const wxString& name, const wxString& value) {
    auto item = std::make_unique<CCmdNameXmlInfo>();
    item->m_isCopy = true;
    item->m_configIndex = m_number;
    item->m_commandName = name;
    item->m_currentValue = item->m_deviceValue = item->m_savedValue = item->m_displayText = value;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

// Values are compared as text, so "01" against "1" counts as a change.
bool CMultipleConfiguration::IsChanged() const {
    for (const auto& item : m_items)
        if (item->m_currentValue != item->m_deviceValue) return true;
    for (const CCmdNameXmlInfo* item : ValuedFixedItems())
        if (item->m_currentValue != item->m_deviceValue) return true;
    return false;
}

void CMultipleConfiguration::CommitValues() {
    for (const auto& item : m_items) item->CommitValue();
    for (CCmdNameXmlInfo* item : ValuedFixedItems()) item->CommitValue();
    // Forgets the last record, so the next SendIfChanged decides by comparing with the device
    // values again.
    m_lastSent.clear();
}

// Puts the device values and their texts back on the set's own items. It sends nothing to the
// device.
void CMultipleConfiguration::RevertValues() {
    for (const auto& item : m_items) Store(*item, item->m_deviceValue);
    for (CCmdNameXmlInfo* item : ValuedFixedItems()) Store(*item, item->m_deviceValue);
    m_lastSent.clear();
}

// Returns null when there is no command object or no page description, so callers must check the
// result.
CCmdNameXmlInfo* CMultipleConfiguration::PageItem(const wxString& name) const {
    CPageMntXmlInfo* pages = m_cmd ? m_cmd->GetPageDescription() : nullptr;
    return pages ? pages->FindCommand(name) : nullptr;
}

// Completes each setting with the description of the page item of the same name and sorts it into
// the 1-D, 2-D or other list. The lists are rebuilt from the start, so a second run adds no
// duplicates. A null cmd keeps the command object the set already has.
void CMultipleConfiguration::ClassifyItems(ICommandObject* cmd, const std::vector<wxString>& names1D,
                                           const std::vector<wxString>& names2D) {
    if (cmd) m_cmd = cmd;
    m_list1D.clear();
    m_list2D.clear();
    m_other.clear();
    for (const auto& owned : m_items) {
        CCmdNameXmlInfo* item = owned.get();
        CCmdNameXmlInfo* page = PageItem(item->m_commandName);
        // A setting no page describes is not shown, but it stays in the record:
        // the next record sent must not erase it on the device.
        if (!page) continue;
        // The set's own values are put aside and written back after CopyFrom, so that those of the
        // page item can't replace them.
        const wxString current = item->m_currentValue, device = item->m_deviceValue;
        const wxString saved = item->m_savedValue, display = item->m_displayText;
        item->CopyFrom(page);
        // The library item must not share the page item's control or bindings, or an edit in the
        // grid would act on the page.
        item->m_isCopy = true;
        item->m_control = nullptr;
        item->m_libraryEntry = nullptr;
        item->m_eventEntry = nullptr;
        item->m_configIndex = m_number;
        item->m_currentValue = current;
        item->m_deviceValue = device;
        item->m_savedValue = saved;
        // The text can only be worked out now, since the value texts come from the page
        // description just copied.
        item->m_displayText = item->GetValueText(current);
        // The 1-D names are checked first, so a name in both lists goes to the 1-D list only.
        if (std::find(names1D.begin(), names1D.end(), item->m_commandName) != names1D.end())
            m_list1D.push_back(item);
        else if (std::find(names2D.begin(), names2D.end(), item->m_commandName) != names2D.end())
            m_list2D.push_back(item);
        else
            m_other.push_back(item);
    }
}

// With 4 sets both items offer 1 to 4, as there can't be more groups in use than sets.
void CMultipleConfiguration::SetNumberLists(int count) {
    for (CCmdNameXmlInfo* item : {&m_imageGroup, &m_imageTask}) {
        item->m_settingsList = NumberList(count, true);
        item->m_range = NumberList(count, false);
    }
}

// Narrows only the range and leaves the settings list whole. With 4 sets and 2 of them in the
// group, the texts for 1 to 4 remain, but the drop-down lists 1 and 2.
void CMultipleConfiguration::SetTaskList(int count) { m_imageTask.m_range = NumberList(count, false); }

// Any value other than "0" counts as enabled. With the values 1, 0, 1 the result is the first and
// third captions joined by a comma, and with no enabled code it is a fixed text instead of an
// empty cell.
wxString CMultipleConfiguration::CaptionsOf(const std::vector<CCmdNameXmlInfo*>& list) {
    wxString text;
    for (const CCmdNameXmlInfo* item : list) {
        if (item->m_currentValue == wxT("0")) continue;
        if (!text.empty()) text << wxT(",");
        text << item->GetCaption();
    }
    if (text.empty()) text = TranslateText(wxT("ID_TEXT_LIB_SELECT_NO"), wxString(L"未启用条码"));
    return text;
}

wxString CMultipleConfiguration::GetEnabled1DText() const { return CaptionsOf(m_list1D); }
wxString CMultipleConfiguration::GetEnabled2DText() const { return CaptionsOf(m_list2D); }

// Writes the set's edited values to the page items and updates controls that exist. Name, enable,
// retry, group and task are not part of it, since only the settings in m_items are walked.
void CMultipleConfiguration::CopyToPageItems() {
    for (const auto& item : m_items) {
        CCmdNameXmlInfo* page = PageItem(item->m_commandName);
        if (!page) continue;
        const wxString value = item->m_currentValue;
        const wxString display = page->GetValueText(value);
        page->SetValue(value, &display);
        if (page->m_control) page->m_control->ShowCurrentValue();
    }
}

// Takes the pages' current values as edits: the device values stay, so settings that differ make
// the set changed and its record can be sent.
void CMultipleConfiguration::CopyFromPageItems() {
    for (const auto& item : m_items)
        if (CCmdNameXmlInfo* page = PageItem(item->m_commandName)) Store(*item, page->m_currentValue);
}

// ---------------------------------------------------------------------------
// The library

// The owner shows no set (ShowConfiguration(-1)) before the library goes, while
// the page items still exist; the command object may be gone by now.
CMultipleConfigurationMnt::~CMultipleConfigurationMnt() = default;

void CMultipleConfigurationMnt::NotifyView() const {
    if (m_viewNotifier) m_viewNotifier();
}

// There is one callback for the whole program, and a new one replaces the old.
void CMultipleConfigurationMnt::SetLibraryButtonRefresher(std::function<void()> refresh) {
    LibraryButtonRefresher() = std::move(refresh);
}

// Does nothing until a callback is registered. Being static, it also serves code that has only an
// item at hand, such as FlipToggle.
void CMultipleConfigurationMnt::RefreshLibraryButton() {
    if (LibraryButtonRefresher()) LibraryButtonRefresher()();
}

// Replaces all sets. Pointers to the old sets and their items end here, including grid rows and
// the entries bound to page items, so none of them may be used afterwards.
void CMultipleConfigurationMnt::LoadConfigurations(const wxString& libraryText) {
    m_configs.clear();
    m_nameSet.clear();
    // The new items have no page description yet, so the next ClassifyAllItems has to run in full.
    m_classified = false;
    for (const wxString& piece : configrecord::SplitLibrary(libraryText)) {
        // The number is the position the set will take if it decodes. If the second of three
        // pieces fails, the third becomes set 1, so number and index stay equal, as
        // GetConfiguration and the grid columns require.
        auto config = std::make_unique<CMultipleConfiguration>(m_cmd, int(m_configs.size()));
        if (config->Decode(piece, false)) m_configs.push_back(std::move(config));
    }
    // Needs the final number of sets, so it can't be part of the loop above.
    for (auto& config : m_configs) config->SetNumberLists(Count());
    // Must follow SetNumberLists, which would otherwise widen the task ranges again to the number
    // of sets.
    UpdateTaskNumbers();
}

// Answers from the names in the first set, collected on the first call after a load. A positive
// answer also notes the name in m_pageNames, and ShowConfiguration binds only names noted there,
// so pages must ask before a set is shown.
bool CMultipleConfigurationMnt::IsLibraryManaged(const wxString& name) const {
    if (m_configs.empty()) return false;
    if (m_nameSet.empty())
        for (const auto& item : m_configs.front()->Items()) m_nameSet.insert(item->m_commandName);
    if (!m_nameSet.count(name)) return false;
    m_pageNames.insert(name);
    return true;
}

bool CMultipleConfigurationMnt::RegisterPageItem(CCmdNameXmlInfo* item) {
    return item && IsLibraryManaged(item->m_commandName);
}

// Has to be called before ClassifyAllItems. Names that arrive later have no effect until the
// library is loaded again, because the sorting is done once per load.
void CMultipleConfigurationMnt::LoadSymbologyNames(const std::vector<wxString>& names1D,
                                                   const std::vector<wxString>& names2D) {
    m_names1D = names1D;
    m_names2D = names2D;
}

// Cheap to call repeatedly: after the first run the flag returns at once until LoadConfigurations
// clears it.
void CMultipleConfigurationMnt::ClassifyAllItems() {
    if (m_classified) return;
    for (auto& config : m_configs) config->ClassifyItems(m_cmd, m_names1D, m_names2D);
    m_classified = true;
}

CCmdNameXmlInfo* CMultipleConfigurationMnt::FindPageItem(const wxString& name) const {
    CPageMntXmlInfo* pages = m_cmd ? m_cmd->GetPageDescription() : nullptr;
    return pages ? pages->FindCommand(name) : nullptr;
}

// Ties the page items to the items of the given set. A number that names no set, such as -1,
// releases all noted page items instead.
void CMultipleConfigurationMnt::ShowConfiguration(int number) {
    CMultipleConfiguration* config = GetConfiguration(number);
    if (config) {
        for (const auto& item : config->Items()) {
            // Settings no page has registered are left alone, even if a page description for them
            // exists.
            if (!m_pageNames.count(item->m_commandName)) continue;
            CCmdNameXmlInfo* page = FindPageItem(item->m_commandName);
            if (!page) continue;
            // Gives the page item its set number, which ApplyLibraryChange uses to find the set
            // whose record must be sent.
            page->m_configIndex = number;
            page->BindLibraryEntry(item.get());
        }
        return;
    }
    for (const wxString& name : m_pageNames) {
        CCmdNameXmlInfo* page = FindPageItem(name);
        if (!page) continue;
        page->m_configIndex = -1;
        page->BindLibraryEntry(nullptr);
    }
}

// Returns null for negative numbers and for those past the end. The library keeps ownership, and
// the pointer lasts until the next load.
CMultipleConfiguration* CMultipleConfigurationMnt::GetConfiguration(int number) const {
    return number >= 0 && number < Count() ? m_configs[size_t(number)].get() : nullptr;
}

// Gives the edited name, which the device may not have yet, or an empty string if there is no such
// set.
wxString CMultipleConfigurationMnt::GetConfigName(int number) const {
    const CMultipleConfiguration* config = GetConfiguration(number);
    return config ? config->m_name.m_currentValue : wxString();
}

// The result is in set order, so index k belongs to set k. The pointers lead into the sets and are
// not copies.
void CMultipleConfigurationMnt::Collect(ItemArray& out, CCmdNameXmlInfo CMultipleConfiguration::*member) const {
    out.clear();
    for (const auto& config : m_configs) out.push_back(&((*config).*member));
}

void CMultipleConfigurationMnt::CollectNameItems(ItemArray& out) const { Collect(out, &CMultipleConfiguration::m_name); }
void CMultipleConfigurationMnt::CollectEnableItems(ItemArray& out) const {
    Collect(out, &CMultipleConfiguration::m_enable);
}
void CMultipleConfigurationMnt::Collect1DPageItems(ItemArray& out) const {
    Collect(out, &CMultipleConfiguration::m_page1D);
}
void CMultipleConfigurationMnt::Collect2DPageItems(ItemArray& out) const {
    Collect(out, &CMultipleConfiguration::m_page2D);
}
void CMultipleConfigurationMnt::CollectRetryItems(ItemArray& out) const {
    Collect(out, &CMultipleConfiguration::m_retry);
}

// Gives one item per set or none at all: a single set without a group empties the whole list.
// Callers can therefore use the index as the set number.
void CMultipleConfigurationMnt::CollectImageGroupItems(ItemArray& out) const {
    Collect(out, &CMultipleConfiguration::m_imageGroup);
    for (const auto& config : m_configs)
        if (!config->HasGroup()) out.clear();
}

// The same rule as for groups, but by the task flag, so groups can be present while this list is
// empty.
void CMultipleConfigurationMnt::CollectImageTaskItems(ItemArray& out) const {
    Collect(out, &CMultipleConfiguration::m_imageTask);
    for (const auto& config : m_configs)
        if (!config->HasTask()) out.clear();
}

// Looks at the edited values, so a set that was just switched on counts before it is committed.
bool CMultipleConfigurationMnt::AnyEnabled() const {
    return std::any_of(m_configs.begin(), m_configs.end(),
                       [](const auto& c) { return c->m_enable.m_currentValue == wxT("1"); });
}

bool CMultipleConfigurationMnt::AnyChanged() const {
    return std::any_of(m_configs.begin(), m_configs.end(), [](const auto& c) { return c->IsChanged(); });
}

bool CMultipleConfigurationMnt::IsChanged(int index) const {
    const CMultipleConfiguration* config = GetConfiguration(index);
    return config && config->IsChanged();
}

wxString CMultipleConfigurationMnt::EncodeCurrent(int index) const {
    const CMultipleConfiguration* config = GetConfiguration(index);
    return config ? config->Encode(true) : wxString();
}

// Encodes the device values, which leaves out edits not yet committed. As with EncodeCurrent, an
// empty string can mean an unknown set or a record that could not be made.
wxString CMultipleConfigurationMnt::EncodeOriginal(int index) const {
    const CMultipleConfiguration* config = GetConfiguration(index);
    return config ? config->Encode(false) : wxString();
}

// Returns an empty string if the set can be encoded or doesn't exist. Otherwise it names the
// setting at fault if the set has it, and the library command for failures that belong to no such
// setting.
wxString CMultipleConfigurationMnt::EncodeFailure(int index, bool useCurrent) const {
    const CMultipleConfiguration* config = GetConfiguration(index);
    wxString error;
    if (!config || !config->Encode(useCurrent, &error).empty()) return {};
    return config->FindItem(error) ? error : wxString(kCommand);
}

wxString CMultipleConfigurationMnt::EncodeAll() const {
    std::vector<wxString> records;
    for (const auto& config : m_configs) records.push_back(config->Encode(true));
    return configrecord::JoinLibrary(records);
}

// Applies the records as edits, piece by piece, to the sets already loaded. With 3 pieces and 2
// sets the third piece is ignored. The result only tells whether there are sets, not whether a
// piece could be decoded.
bool CMultipleConfigurationMnt::ParseLibraryReply(const wxString& text) {
    if (m_configs.empty()) return false;
    const std::vector<wxString> pieces = configrecord::SplitLibrary(text);
    for (size_t i = 0; i < pieces.size() && i < m_configs.size(); ++i) m_configs[i]->Decode(pieces[i], true);
    NotifyView();
    RefreshLibraryButton();
    return true;
}

void CMultipleConfigurationMnt::CommitValues(int index) {
    if (CMultipleConfiguration* config = GetConfiguration(index)) config->CommitValues();
}

// The set must already hold the new value, since the record is built from the set's items and not
// from the one passed in. The set itself is sent first, then the partners that share its image
// group.
void CMultipleConfigurationMnt::ApplyLibraryChange(CCmdNameXmlInfo& item) {
    SendIfChanged(item.m_configIndex);
    ShareWithImageGroup(item.m_configIndex, item, true);
}

// A number of -1 reaches all sets. Only settings from the record are found, not the fixed items,
// and nothing is sent.
void CMultipleConfigurationMnt::SetItemValue(int number, const wxString& name, const wxString& value) {
    for (const auto& config : m_configs) {
        if (number != -1 && config->Number() != number) continue;
        if (CCmdNameXmlInfo* item = config->FindItem(name)) Store(*item, value);
    }
}

// Sends the set's record as a temporary value if it differs from what the device was last given.
void CMultipleConfigurationMnt::SendIfChanged(int number) {
    CMultipleConfiguration* config = GetConfiguration(number);
    // Held previews leave the record unsent, and so not yet the one last sent.
    if (!config || !m_undo || m_undo->PreviewsHeld()) return;
    wxString record;
    // After a first send the record is compared with the last one and not with the device values.
    // If 5 is edited to 7 and back to 5, the set is unchanged again, but the record with 5 must
    // still go out to replace the 7.
    if (!config->LastSent().empty()) {
        record = config->Encode(true);
        if (record == config->LastSent()) return;
    } else {
        if (!config->IsChanged()) return;
        record = config->Encode(true);
    }
    // A record that could not be made would be taken by the device as an empty set.
    if (record.empty()) return;
    // Noted before the send, so a call that led back here would find the same record and stop.
    config->SetLastSent(record);
    m_undo->SendTemporaryValue(kCommand, record);
}

// Passes an imaging setting or the retry count on to the other sets of the same image group; other
// settings are ignored. With groups 1, 1, 2 a new EXPFGN in set 0 is stored in set 1 but not in
// set 2.
void CMultipleConfigurationMnt::ShareWithImageGroup(int number, const CCmdNameXmlInfo& changed, bool send) {
    CMultipleConfiguration* config = GetConfiguration(number);
    const wxString& name = changed.m_commandName;
    if (!config || !config->HasGroup()) return;
    if (!IsImagingName(name) && name != wxT("CMDRETRY")) return;
    const wxString value = changed.m_currentValue;
    for (const auto& other : m_configs) {
        if (other.get() == config || !other->HasGroup()) continue;
        if (other->m_imageGroup.m_currentValue != config->m_imageGroup.m_currentValue) continue;
        // The retry count is a fixed item that FindItem does not search, so it is taken directly.
        CCmdNameXmlInfo* target = name == wxT("CMDRETRY") ? &other->m_retry : other->FindItem(name);
        if (target) Store(*target, value);
        if (send) SendIfChanged(other->Number());
    }
}

// Copies the shared settings that both sets have, and the retry count. It sends nothing, so the
// caller can adjust task numbers first.
void CMultipleConfigurationMnt::CopyImagingSettings(int source, int target) {
    CMultipleConfiguration* from = GetConfiguration(source);
    CMultipleConfiguration* to = GetConfiguration(target);
    if (!from || !to) return;
    for (const wxChar* name : kImagingNames) {
        CCmdNameXmlInfo* a = from->FindItem(name);
        CCmdNameXmlInfo* b = to->FindItem(name);
        if (a && b) Store(*b, a->m_currentValue);
    }
    Store(to->m_retry, from->m_retry.m_currentValue);
}

// Copies settings the target already has, plus retry and enable. Name, image group and task stay
// as they are, so the copy creates no second set with the same name and moves no set to another
// group.
void CMultipleConfigurationMnt::CopyConfiguration(int source, int target) {
    CMultipleConfiguration* from = GetConfiguration(source);
    CMultipleConfiguration* to = GetConfiguration(target);
    if (!from || !to) return;
    for (const auto& item : from->Items())
        if (CCmdNameXmlInfo* b = to->FindItem(item->m_commandName)) Store(*b, item->m_currentValue);
    Store(to->m_retry, from->m_retry.m_currentValue);
    Store(to->m_enable, from->m_enable.m_currentValue);
    RefreshLibraryButton();
}

// Limits each task number to the size of its image group. With groups 1, 1, 2 the first two sets
// may choose 1 or 2 and the third only 1; a task of 3 in group 1 is lowered to 2. Numbers within
// the limit stay, even if two sets share one.
void CMultipleConfigurationMnt::UpdateTaskNumbers() {
    // One set without a group turns the whole step off, in line with the grid, which then has no
    // group row.
    for (const auto& config : m_configs)
        if (!config->HasGroup()) return;
    std::map<wxString, int> members;
    for (const auto& config : m_configs) ++members[config->m_imageGroup.m_currentValue];
    for (const auto& config : m_configs) {
        if (!config->HasTask()) continue;
        const int k = members[config->m_imageGroup.m_currentValue];
        config->SetTaskList(k);
        if (LeadingDecimal(config->m_imageTask.m_currentValue) > k)
            Store(config->m_imageTask, wxString::Format(wxT("%d"), k));
    }
}

// Pass the number of the set being renamed as except, so that its own name doesn't count. Edited
// names are compared, with upper and lower case distinct, so a rename not yet committed already
// blocks the name.
bool CMultipleConfigurationMnt::IsNameTaken(int except, const wxString& name) const {
    for (const auto& config : m_configs)
        if (config->Number() != except && config->m_name.m_currentValue == name) return true;
    return false;
}
