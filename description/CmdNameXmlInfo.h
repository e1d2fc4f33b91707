#pragma once
// A setting item: one row of a settings page, binding one device command to one
// setting control. Every change of its value goes through SetValue.
#include "description/ModelInterfaces.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>

class CGroupNameXmlInfo;
class CPageXmlInfo;
class CEventCommandMnt;
class wxXmlNode;

// The pre-processing texts of PREIMAGE values belong to the imaging layer, which
// fills these in; without them such a value shows as the empty text.
struct PreprocessTextHooks {
    // Parses a PREIMAGE value into steps of (method, strength).
    std::function<bool(const wxString& value, std::vector<std::pair<int, int>>& steps)> parseSteps;
    std::function<void(wxArrayString& names)> methodNames;
    std::function<void(wxArrayString& names)> strengthNames;
};

class CCmdNameXmlInfo {
public:
    CCmdNameXmlInfo() = default;
    virtual ~CCmdNameXmlInfo();
    CCmdNameXmlInfo(const CCmdNameXmlInfo&) = delete;
    CCmdNameXmlInfo& operator=(const CCmdNameXmlInfo&) = delete;

    // Fills the item from the children of a Command element (the first child is
    // given) and binds it to its device record; false discards the item.
    bool Read(wxXmlNode* firstChild, int tag);

    // The single entry of every change. Returns 0.
    int SetValue(const wxString& value, const wxString* display = nullptr);
    int SetValue(const wxString& value, const wxString& display) { return SetValue(value, &display); }
    // SetValue without events and dependents, with the control showing it.
    void SetValueAndShow(const wxString& value);
    void SetDataFormatValue(const wxString& value, const wxString& comparison, const wxString* display = nullptr);
    void RestoreDefault();
    void LoadDeviceValue(const wxString& value);
    // The current value becomes the saved and device value; the control loses its
    // changed mark unless `clearMark` is false (off the user-interface thread).
    void CommitValue(bool clearMark = true);
    void SetIntValues(int n);
    void ResetValues(const wxString& text);
    // 0 the device value, 1 the default, any other the current value.
    wxString GetValueByKind(int kind) const;

    void RefreshChangedMark();
    bool IsChanged() const;

    bool IsStoredSetting() const;
    bool HasEditableValue() const;
    bool IsValueBound() const;
    bool UsesSplitRange() const;
    static bool IsStoredSettingType(const wxString& type);
    static bool HasEditableValueType(const wxString& type);
    static bool IsValueBoundType(const wxString& type);
    static bool UsesSplitRangeType(const wxString& type);
    static bool IsValueListType(const wxString& type);
    static bool IsNumericRangeType(const wxString& type);

    wxString GetValueText(const wxString& value);
    wxString GetToolTipText();
    wxString GetCaption() const;
    wxString GetLabelText() const;

    wxString ClampToRange(const wxString& value) const;
    bool IsInRange(const wxString& value);

    // Takes ownership of the control (the window layer creates it by keyword).
    void AttachControl(ISettingControl* control);
    // Places the bound control: its vertical place, left edge and width, then
    // its windows in the area.
    virtual void SetControlGeometry(int top, int left, int width, const RowRect& area);
    void BindLibraryEntry(CCmdNameXmlInfo* entry);

    bool NotifyDependents();
    bool ConflictsWithDiffer() const;
    bool ApplyEvents();

    bool CopyFrom(const CCmdNameXmlInfo* other);
    // Drops the event entry's link back to this item (before a read item is
    // thrown away, so that the entry does not keep a pointer to it).
    void DetachEvents();

    // The change bookkeeping shared with the events and the undo list.
    static void RecordItemChange(CCmdNameXmlInfo* item, bool send);
    static void DropItemChange(CCmdNameXmlInfo* item, bool resend, bool skipWhenUnchanged);

    static void SetPreprocessHooks(PreprocessTextHooks hooks);

    void SetLinkedLamps(ISettingLamp* first, ISettingLamp* second) {
        m_lamps[0] = first;
        m_lamps[1] = second;
    }

    // Fields (the model's readers, controls and the command object use them).
    bool m_libraryManaged = false;
    int m_configIndex = -1;
    CCmdNameXmlInfo* m_libraryEntry = nullptr;
    wxString m_ownCurrentValue, m_ownDeviceValue, m_ownDisplayText, m_ownSavedValue;
    wxString m_defaultValue;
    wxString m_currentValue;
    wxString m_deviceValue;
    wxString m_savedValue;
    wxString m_commandName;
    wxString m_controlType;
    wxString m_langId;
    wxString m_settingsList;
    wxString m_cmdLists;
    wxString m_noticeList;
    wxString m_differList;
    wxString m_settingsListKey;
    wxString m_range;
    wxString m_unsupportedList;
    wxString m_linkMax;
    wxString m_linkMin;
    wxString m_displayText;
    bool m_hasDeviceRecord = true;
    bool m_noPreview = false;
    int m_minimum = 0, m_maximum = 0;
    wxString m_hexMinimum, m_hexMaximum;
    wxString m_lengthQuery;
    ISettingControl* m_control = nullptr;   // owned unless the item is a copy
    bool m_listRange = false;
    bool m_shownByEvents = true;
    bool m_visible = true;
    wxString m_defaultDisplayText;
    wxString m_friendlyText;
    int m_labelWidth = 0;
    int m_indent = 28;
    CEventCommandMnt* m_eventEntry = nullptr;
    CPageXmlInfo* m_page = nullptr;
    CGroupNameXmlInfo* m_group = nullptr;
    CGroupNameXmlInfo* m_nestedGroup = nullptr;  // owned unless the item is a copy
    ICommandObject* m_cmdObject = nullptr;
    ISettingLamp* m_lamps[2] = {nullptr, nullptr};
    std::uint32_t m_colour = 0xF0F0F0;  // RGB(240, 240, 240)
    IItemNotifyWindow* m_notifyWindow = nullptr;
    bool m_isCopy = false;
    bool m_nested = false;
    wxArrayString m_preprocessMethodNames;
    wxArrayString m_preprocessStrengthNames;

private:
    // The steps shared by recording and dropping a change; true when the undo
    // list takes it from there (not for copies, nested parts or library entries).
    static bool PrepareChange(CCmdNameXmlInfo* item);
    void SetLamps();
    bool ReadChildren(wxXmlNode* firstChild, int tag);
    bool Discard();
    wxString PreprocessText(const wxString& value);
};
