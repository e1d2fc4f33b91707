/*
 * Keeps one setting's current, device, saved and default values in step and carries a change
 * outward. A setter stores the new text and compares it with the device value: equal text drops
 * the pending change, different text records it. PrepareChange sits in front of both paths,
 * updating mark and lamps and diverting items bound to a library entry. SetValue then runs events
 * and reloads dependents, which are found by command name through the command object. Keyword
 * predicates decide which rows carry change marks and range checks. Copies hold values but record
 * no change and free no shared control or group.
 */
#include "CmdNameXmlInfo.h"

#include "CmdGetRangeLenMnt.h"
#include "DescriptionText.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/Parse.h"
#include "EventAllCommandMnt.h"
#include "GroupNameXmlInfo.h"
#include "PageMntXmlInfo.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool IsOneOf(const wxString& type, std::initializer_list<const wxChar*> set) {
    for (const wxChar* member : set)
        if (type == member) return true;
    return false;
}

// Action rows: they act on the device and hold no stored setting.
const std::initializer_list<const wxChar*> kActionTypes = {
    wxT("DEFCMD"), wxT("URFAQY"), wxT("BUTTON"), wxT("BUTTONGETTEXT"), wxT("GROUPNAME"),
    wxT("COMMANDCENTER"), wxT("CREATEBARCODE"), wxT("COMPAREDEFAULT"), wxT("COMPAREXML"),
    wxT("SELFLEARNING"), wxT("BUTTONUPDATE"), wxT("SELFFOCUS"), wxT("URFTRD"), wxT("URFTWR"),
    wxT("URFTLK"), wxT("URFTKL"), wxT("URFIST"), wxT("URFAUP"), wxT("URFAUPCTRL"), wxT("URFAED"),
    wxT("URFAES"), wxT("URFAEQ"), wxT("IMAGE"), wxT("ENABLE1D2D")};

// The hooks live in a function-local static, built on first use and shared by all items.
PreprocessTextHooks& Hooks() {
    static PreprocessTextHooks hooks;
    return hooks;
}

constexpr int kMaxEventDepth = 32;

// Stands for an empty data format value, so that empty text and four empty formats compare as
// equal in SetDataFormatValue.
const wxChar* const kEmptyDataFormat =
    wxT("Data Format 0:;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n");

}  // namespace

// Lamps hear of the end first, even from a copy. The rest is the owner's work: the undo list must
// forget the item while the command object is still reachable, and a copy must leave the shared
// control and group alone.
CCmdNameXmlInfo::~CCmdNameXmlInfo() {
    for (ISettingLamp* lamp : m_lamps)
        if (lamp) lamp->ItemGone(this);
    if (!m_isCopy) {
        // A recorded change must not outlive its item.
        if (m_cmdObject) {
            if (IChangeRecorder* undo = m_cmdObject->GetUndoList()) undo->Forget(this);
        }
        delete m_control;
        delete m_nestedGroup;
    }
}

bool CCmdNameXmlInfo::IsStoredSettingType(const wxString& type) { return !IsOneOf(type, kActionTypes); }

// A BUTTONGROUP counts as stored but has no editable value of its own, so IsChanged is false for
// it whatever its text.
bool CCmdNameXmlInfo::HasEditableValueType(const wxString& type) {
    return IsStoredSettingType(type) && type != wxT("BUTTONGROUP");
}

// The two comparison rows are action rows, yet they count as value bound, so they are tested
// before the general rule.
bool CCmdNameXmlInfo::IsValueBoundType(const wxString& type) {
    if (type == wxT("COMPAREDEFAULT") || type == wxT("COMPAREXML")) return true;
    return HasEditableValueType(type);
}

bool CCmdNameXmlInfo::UsesSplitRangeType(const wxString& type) {
    return !IsOneOf(type, {wxT("PREIMAGE"), wxT("CADMRI"), wxT("SELFLEARNING"), wxT("SELFFOCUS"),
                           wxT("MULTICODESET"), wxT("IOCSETCONTROL"), wxT("URFIFP"), wxT("URFIRP"),
                           wxT("URFTIMCONTROL")});
}

bool CCmdNameXmlInfo::IsValueListType(const wxString& type) {
    return IsOneOf(type, {wxT("COMBOBOX"), wxT("EDITCOMBOBOX"), wxT("RADIOGROUP"), wxT("BUTTONGROUP"), wxT("LED")});
}

bool CCmdNameXmlInfo::IsNumericRangeType(const wxString& type) {
    return IsOneOf(type, {wxT("RANGEEDIT"), wxT("COMBOBOX"), wxT("EDITCOMBOBOX"), wxT("SLIDEREDIT")});
}

bool CCmdNameXmlInfo::IsStoredSetting() const { return IsStoredSettingType(m_controlType); }
bool CCmdNameXmlInfo::HasEditableValue() const { return HasEditableValueType(m_controlType); }
bool CCmdNameXmlInfo::IsValueBound() const { return IsValueBoundType(m_controlType); }
bool CCmdNameXmlInfo::UsesSplitRange() const { return UsesSplitRangeType(m_controlType); }

void CCmdNameXmlInfo::SetPreprocessHooks(PreprocessTextHooks hooks) { Hooks() = std::move(hooks); }

// Only the exact text "0" switches the lamps off; empty text lights them.
void CCmdNameXmlInfo::SetLamps() {
    bool on = m_currentValue != wxT("0");
    for (ISettingLamp* lamp : m_lamps)
        if (lamp) lamp->SetLampOn(on);
}

int CCmdNameXmlInfo::SetValue(const wxString& value, const wxString* display) {
    m_displayText = display ? *display : value;
    wxString previous = m_currentValue;
    m_currentValue = value;
    if (m_isCopy) return 0;
    // A nested part records nothing itself. It refreshes its mark and has the group compose the
    // whole value, and its own events and dependents are not run.
    if (m_nested) {
        RefreshChangedMark();
        if (m_group) m_group->ComposeAssemblyValue();
        return 0;
    }
    // The flag tells whether the text moved, apart from whether it differs from the device. With
    // device and current value "1", setting "2" records with send true, setting "2" again records
    // with send false, and setting "1" drops the change with resend true.
    bool changed = value != previous;
    if (value == m_deviceValue)
        DropItemChange(this, changed, false);
    else
        RecordItemChange(this, changed);
    // Events and dependents come after the new value is stored and recorded, because both work
    // from m_currentValue and may read this item.
    ApplyEvents();
    NotifyDependents();
    // The message carries the inverse of the switch: "1" sends 0 and any other text sends 1.
    if (m_commandName == wxT("URFDCH") && m_cmdObject)
        m_cmdObject->NotifyOwner(kMsgRfidSwitch, 0, m_currentValue == wxT("1") ? 0 : 1);
    if (m_notifyWindow) m_notifyWindow->OnItemChanged(this, nullptr);
    return 0;
}

void CCmdNameXmlInfo::SetValueAndShow(const wxString& value) {
    wxString previous = m_currentValue;
    m_currentValue = value;
    bool changed = value != previous;
    if (value == m_deviceValue)
        DropItemChange(this, changed, false);
    else
        RecordItemChange(this, changed);
    if (m_control) m_control->ShowCurrentValue();
    if (m_notifyWindow) m_notifyWindow->OnItemChanged(this, &m_currentValue);
}

// Empty text is normalised before the comparison with the device, but the changed flag is taken
// earlier, from the text as passed in. Events and dependents are not run here.
void CCmdNameXmlInfo::SetDataFormatValue(const wxString& value, const wxString& comparison,
                                         const wxString* display) {
    m_displayText = display ? *display : value;
    wxString previous = m_currentValue;
    m_currentValue = value;
    bool changed = value != previous;
    wxString reference;
    // Online, both values are filled in when empty, the stored device value included. Offline, the
    // device value stays as it is and the current value is filled in only when both are empty, so
    // clearing a non-empty format offline still counts as a difference.
    if (m_cmdObject && m_cmdObject->IsOnline()) {
        if (m_deviceValue.empty()) m_deviceValue = kEmptyDataFormat;
        if (m_currentValue.empty()) m_currentValue = kEmptyDataFormat;
        reference = m_deviceValue;
    } else {
        bool deviceEmpty = m_deviceValue.empty();
        reference = deviceEmpty ? wxString(kEmptyDataFormat) : m_deviceValue;
        if (m_currentValue.empty() && deviceEmpty) m_currentValue = reference;
    }
    // The change is also dropped when the device text equals the caller's comparison text, even if
    // the current value differs from both.
    if (m_currentValue == reference || reference == comparison)
        DropItemChange(this, changed, false);
    else
        RecordItemChange(this, changed);
}

// The order matters: the mark is refreshed before the nested test, so nested parts and items
// without a command object still show their state. Lamps follow only for items that get past that
// test.
bool CCmdNameXmlInfo::PrepareChange(CCmdNameXmlInfo* item) {
    if (!item || item->m_isCopy) return false;
    item->RefreshChangedMark();
    if (item->m_nested || !item->m_cmdObject) return false;
    item->SetLamps();
    // A bound item passes its value to the library entry and lets the command object apply it.
    // Returning false keeps the same change out of the undo list.
    if (item->m_libraryEntry) {
        item->m_libraryEntry->m_currentValue = item->m_currentValue;
        item->m_cmdObject->ApplyLibraryChange(*item);
        return false;
    }
    return true;
}

void CCmdNameXmlInfo::RecordItemChange(CCmdNameXmlInfo* item, bool send) {
    if (!PrepareChange(item)) return;
    if (IChangeRecorder* undo = item->m_cmdObject->GetUndoList()) undo->RecordChange(item, send);
}

void CCmdNameXmlInfo::DropItemChange(CCmdNameXmlInfo* item, bool resend, bool skipWhenUnchanged) {
    if (!PrepareChange(item)) return;
    if (IChangeRecorder* undo = item->m_cmdObject->GetUndoList())
        undo->RemoveChange(item, resend, skipWhenUnchanged);
}

// A pending change is dropped before the default goes in, so the undo list starts from the device
// value. With device 3, current 5 and default 1, the change to 5 is dropped and 1 is recorded;
// with default 3, the drop is all that happens to the list. An empty default or a DEFCMD row stops
// after the drop.
void CCmdNameXmlInfo::RestoreDefault() {
    if (m_currentValue != m_deviceValue) DropItemChange(this, true, false);
    if (m_controlType == wxT("DEFCMD") || m_defaultValue.empty()) return;
    bool differs = m_defaultValue != m_deviceValue;
    if (differs) m_displayText = m_defaultDisplayText;
    m_currentValue = m_defaultValue;
    if (m_control) m_control->ShowValue(1);
    SetLamps();
    if (differs) RecordItemChange(this, true);
}

// All three values become equal, so the item counts as unchanged. The undo list, events and
// dependents are bypassed, since the value came from the device and needs no sending.
void CCmdNameXmlInfo::LoadDeviceValue(const wxString& value) {
    m_deviceValue = m_currentValue = m_savedValue = value;
    if (m_control) m_control->ShowValue(0);
    SetLamps();
}

void CCmdNameXmlInfo::CommitValue(bool clearMark) {
    m_savedValue = m_currentValue;
    m_deviceValue = m_currentValue;
    if (clearMark && m_control) m_control->SetChangedMark(false);
}

void CCmdNameXmlInfo::SetIntValues(int n) { ResetValues(wxString::Format(wxT("%d"), n)); }

void CCmdNameXmlInfo::ResetValues(const wxString& text) { m_defaultValue = m_deviceValue = m_currentValue = text; }

wxString CCmdNameXmlInfo::GetValueByKind(int kind) const {
    if (kind == 0) return m_deviceValue;
    if (kind == 1) return m_defaultValue;
    return m_currentValue;
}

// The mark compares with the saved value, whereas the undo list works against the device value;
// the two can differ until CommitValue or LoadDeviceValue aligns them.
bool CCmdNameXmlInfo::IsChanged() const { return HasEditableValue() && m_currentValue != m_savedValue; }

void CCmdNameXmlInfo::RefreshChangedMark() {
    if (m_control) m_control->SetChangedMark(IsChanged());
}

wxString CCmdNameXmlInfo::PreprocessText(const wxString& value) {
    PreprocessTextHooks& hooks = Hooks();
    // The names are fetched once per item, on first need. If no hook supplies them the list stays
    // empty and the next call tries again.
    if (m_preprocessMethodNames.IsEmpty()) {
        if (hooks.methodNames) hooks.methodNames(m_preprocessMethodNames);
        if (hooks.strengthNames) hooks.strengthNames(m_preprocessStrengthNames);
    }
    std::vector<std::pair<int, int>> steps;
    // Without a parser, on a failed parse or with more than 100 steps the text is empty.
    if (!hooks.parseSteps || !hooks.parseSteps(value, steps) || steps.size() > 100) return wxString();
    wxString text;
    for (size_t i = 0; i < steps.size(); ++i) {
        int method = steps[i].first;
        int strength = steps[i].second;
        // Method 0 in first place is read as 1, while 0 or 1 in a later place ends the list. Steps
        // with methods 0, 2, 1, 3 therefore show as methods 1 and 2.
        if (i == 0 && method == 0) method = 1;
        if (i > 0 && (method == 0 || method == 1)) break;
        if (i > 0) text += wxT(",");
        for (int k = static_cast<int>(m_preprocessMethodNames.GetCount()); k < method; ++k)
            m_preprocessMethodNames.Add(wxString::Format(wxT("%s%d"), wxString(L"预处理方法"), k));
        if (method >= 0 && method < static_cast<int>(m_preprocessMethodNames.GetCount()))
            text += m_preprocessMethodNames[method];
        else if (m_preprocessMethodNames.GetCount() > 1)
            text += m_preprocessMethodNames[1];
        // Strength 0 adds no bracket. A strength with a known name shows that name, any other
        // shows its number.
        if (strength != 0) {
            text += wxT("(");
            if (strength > 0 && strength < static_cast<int>(m_preprocessStrengthNames.GetCount()))
                text += m_preprocessStrengthNames[strength];
            else
                text += wxString::Format(wxT("%d"), strength);
            text += wxT(")");
        }
    }
    return text;
}

wxString CCmdNameXmlInfo::GetValueText(const wxString& value) {
    if (value.empty()) return wxString();
    const wxString& type = m_controlType;
    if (type == wxT("PREIMAGE")) return PreprocessText(value);
    if (IsOneOf(type, {wxT("RADIO"), wxT("RADIO#"), wxT("RADIOGROUP"), wxT("COMBOBOX"), wxT("EDITCOMBOBOX"), wxT("LED")})) {
        // Entries have the form value:text. The added leading bar lets the first entry match like
        // the rest and stops "1" from matching inside "11:". For "0:Off|1:On" and value 1, "|1:"
        // is found at 6, the text starts at 9 and the result is "On".
        wxString list = wxT("|") + m_settingsList;
        wxString probe = wxT("|") + value + wxT(":");
        size_t pos = list.find(probe);
        if (pos == wxString::npos) return value;
        size_t start = pos + probe.length();
        size_t end = list.find(wxT('|'), start);
        return list.substr(start, end == wxString::npos ? wxString::npos : end - start);
    }
    // Here the entries are reversed, text:value, so the search is for the value between colon and
    // bar. For "Low:1|High:2" and value 2, ":2|" is found at 10, the bar before it at 5, and the
    // text from 6 is "High". Blanks before a bar are removed first, or the value would not match.
    if (type == wxT("COMBOBOXCUSTOM")) {
        wxString list = m_settingsList + wxT("|");
        list.Replace(wxT(" |"), wxT("|"));
        wxString probe = wxT(":") + value + wxT("|");
        size_t pos = list.find(probe);
        if (pos == wxString::npos) return value;
        // The search for the preceding bar begins left of the match. When there is none, the first
        // entry was hit and its text starts at 0.
        size_t bar = list.rfind(wxT('|'), pos == 0 ? 0 : pos - 1);
        size_t start = (bar == wxString::npos || bar >= pos) ? 0 : bar + 1;
        if (pos == 0) start = 0;
        return list.substr(start, pos - start);
    }
    return value;
}

wxString CCmdNameXmlInfo::GetToolTipText() {
    wxString defaultLabel = TranslateText(wxT("ID_DEFAULT"), wxT("Default"));
    wxString text;
    if (!m_defaultValue.empty())
        text = wxString::Format(wxT("%s: %s "), defaultLabel, GetValueText(m_defaultValue));
    else
        text = wxString::Format(wxT("%s: %s "), defaultLabel,
                                TranslateText(wxT("ID_DEFAULTNAK"), wxString(L"未设置")));
    const wxString& type = m_controlType;
    if (type != wxT("HEXEDIT")) {
        // Equal limits, such as the initial 0 and 0, show no range, and the listed choice types
        // never show one. HEXEDIT keeps its limits as text, so they are only tested for being
        // different.
        if (m_minimum < m_maximum &&
            !IsOneOf(type, {wxT("RADIO"), wxT("COMBOBOX"), wxT("COMBOBOXEX"), wxT("COMBOBOXCUSTOM")}))
            text += wxString::Format(wxT(" %s: %d-%d"), TranslateText(wxT("ID_RANGE"), wxT("Range")),
                                     m_minimum, m_maximum);
    } else if (m_hexMinimum != m_hexMaximum) {
        text += wxString::Format(wxT(" %s: %s-%s"), TranslateText(wxT("ID_RANGE"), wxString(L"范围")),
                                 m_hexMinimum, m_hexMaximum);
    }
    return text;
}

wxString CCmdNameXmlInfo::GetCaption() const {
    if (!m_langId.empty()) return TranslateText(m_langId, m_friendlyText);
    return m_friendlyText;
}

wxString CCmdNameXmlInfo::GetLabelText() const { return GetCaption() + wxT(":"); }

// A number inside the limits comes back as the original text, not reformatted. With limits 1 and
// 50, "80" becomes "50" and "7" stays "7". Types without a numeric range pass through untouched.
wxString CCmdNameXmlInfo::ClampToRange(const wxString& value) const {
    if (!IsNumericRangeType(m_controlType)) return value;
    long number = LeadingDecimal(value);
    if (number < m_minimum) return wxString::Format(wxT("%d"), m_minimum);
    if (number > m_maximum) return wxString::Format(wxT("%d"), m_maximum);
    return value;
}

bool CCmdNameXmlInfo::IsInRange(const wxString& value) {
    if (!IsNumericRangeType(m_controlType)) return true;
    long number = LeadingDecimal(value);
    // Reversed limits are put in order in the item itself, so 10 and 2 stay stored as 2 and 10 for
    // later readers. This is why the method is not const.
    if (m_maximum < m_minimum) std::swap(m_minimum, m_maximum);
    return m_minimum <= number && number <= m_maximum;
}

void CCmdNameXmlInfo::AttachControl(ISettingControl* control) {
    // Attaching the same control again must return here, or the delete below would destroy the
    // control being kept. A null control detaches and frees the old one.
    if (control == m_control) return;
    if (!m_isCopy) delete m_control;
    m_control = control;
    if (m_control) {
        // The new control takes over the visibility already decided by events; an item that is not
        // visible is hidden on top of that.
        m_control->SetShownByEvents(m_shownByEvents);
        if (!m_visible) m_control->Show(false);
    }
}

void CCmdNameXmlInfo::SetControlGeometry(int top, int left, int width, const RowRect& area) {
    if (!m_control) return;
    m_control->SetGeometry(top, left, width);
    m_control->LayoutAt(area);
}

void CCmdNameXmlInfo::BindLibraryEntry(CCmdNameXmlInfo* entry) {
    if (entry) {
        // The item's own values are set aside only on the first binding. Moving from one entry to
        // another must not overwrite them with values of the first entry.
        if (!m_libraryEntry) {
            m_ownCurrentValue = m_currentValue;
            m_ownDeviceValue = m_deviceValue;
            m_ownDisplayText = m_displayText;
            m_ownSavedValue = m_savedValue;
        }
        m_libraryEntry = entry;
        m_savedValue = m_deviceValue = entry->m_deviceValue;
        m_currentValue = entry->m_currentValue;
        if (m_control) m_control->ShowValue(2);
        // The text is copied because SetValue takes a reference and PrepareChange writes to the
        // entry's value. As m_currentValue already holds this text, SetValue sees no move and
        // passes false as the send or resend flag.
        wxString value = entry->m_currentValue;
        SetValue(value, &value);
        return;
    }
    if (!m_libraryEntry) return;
    // The link is cleared before SetValue, so the restored value goes through the undo list and is
    // not written into the library entry.
    m_libraryEntry = nullptr;
    m_deviceValue = m_ownDeviceValue;
    m_currentValue = m_ownCurrentValue;
    m_savedValue = m_ownSavedValue;
    if (m_control) m_control->ShowValue(2);
    wxString value = m_ownCurrentValue, display = m_ownDisplayText;
    SetValue(value, &display);
}

// Each name between bars is looked up, and names without an item or control are skipped. The
// result is true in every case, so it says nothing about whether a control was reloaded.
bool CCmdNameXmlInfo::NotifyDependents() {
    if (m_noticeList.empty() || !m_cmdObject) return true;
    CPageMntXmlInfo* description = m_cmdObject->GetPageDescription();
    if (!description) return true;
    for (const wxString& name : pages::SplitBar(m_noticeList)) {
        CCmdNameXmlInfo* item = description->FindCommand(name);
        if (item && item->m_control) item->m_control->ReloadOptions();
    }
    return true;
}

// Compares current values with the named items and only reports a clash. The item's own name in
// the list is ignored, or it would always clash with itself.
bool CCmdNameXmlInfo::ConflictsWithDiffer() const {
    if (m_differList.empty() || !m_cmdObject) return false;
    CPageMntXmlInfo* description = m_cmdObject->GetPageDescription();
    if (!description) return false;
    for (const wxString& name : pages::SplitBar(m_differList)) {
        CCmdNameXmlInfo* item = description->FindCommand(name);
        if (item && item != this && item->m_currentValue == m_currentValue) return true;
    }
    return false;
}

// True means that there are no events or that the parent was laid out again. False covers a value
// without an event, the depth limit and a missing or unmoved layout, so it is not an error code.
bool CCmdNameXmlInfo::ApplyEvents() {
    if (!m_eventEntry) return true;
    CEventCommand* event = m_eventEntry->FindEvent(m_currentValue);
    if (!event) return false;
    // CHANGE actions set values whose own events run in turn; a description
    // whose events change each other in a circle must not exhaust the stack.
    static thread_local int depth = 0;
    // The counter is shared by all items on the thread, so a chain through several items adds up.
    // At 32 nested runs the next one is skipped; the value that led to it is already stored.
    if (depth >= kMaxEventDepth) return false;
    ++depth;
    event->Run(this);
    --depth;
    // Layout comes after the run, so that it sees what the event's actions changed.
    if (m_control && m_control->RelayoutParent()) return true;
    return false;
}

// Pointers are shared, not cloned. Lamps, notify window, nested group, library entry and the
// notice and differ lists are left out. The result is marked as a copy only when the source is one
// or has a control; otherwise it records changes and runs events like any item.
bool CCmdNameXmlInfo::CopyFrom(const CCmdNameXmlInfo* other) {
    if (!other) return false;
    m_commandName = other->m_commandName;
    m_controlType = other->m_controlType;
    m_langId = other->m_langId;
    m_settingsList = other->m_settingsList;
    m_settingsListKey = other->m_settingsListKey;
    m_range = other->m_range;
    m_unsupportedList = other->m_unsupportedList;
    m_defaultValue = other->m_defaultValue;
    m_currentValue = other->m_currentValue;
    m_deviceValue = other->m_deviceValue;
    m_savedValue = other->m_savedValue;
    m_displayText = other->m_displayText;
    m_hasDeviceRecord = other->m_hasDeviceRecord;
    m_minimum = other->m_minimum;
    m_maximum = other->m_maximum;
    m_hexMinimum = other->m_hexMinimum;
    m_hexMaximum = other->m_hexMaximum;
    m_lengthQuery = other->m_lengthQuery;
    m_control = other->m_control;
    m_listRange = other->m_listRange;
    m_defaultDisplayText = other->m_defaultDisplayText;
    m_friendlyText = other->m_friendlyText;
    m_cmdObject = other->m_cmdObject;
    m_page = other->m_page;
    m_group = other->m_group;
    m_eventEntry = other->m_eventEntry;
    m_linkMin = other->m_linkMin;
    m_linkMax = other->m_linkMax;
    m_noPreview = other->m_noPreview;
    // An item that shares another's control must not delete it.
    m_isCopy = other->m_isCopy || m_control != nullptr;
    m_nested = other->m_nested;
    m_configIndex = other->m_configIndex;
    return true;
}
