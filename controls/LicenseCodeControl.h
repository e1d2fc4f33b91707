#pragma once
// The "LICENSECODE" row: which driver's-licence data elements the reader sends,
// in which order and with which separators (controls/model/LicenseFields.h). The
// row embeds an editor with the two flags, the chosen entries, a button to the
// element dialog and a button that clears the setting (on a connected device
// with "DLPCLR").
#include "controls/model/LicenseFields.h"
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/weakref.h>

class CCancelButton;
class COKButton;
class CSaveCfg;
class wxCheckBox;
class wxListBox;
class wxStaticText;

class CLicenseCodeDlg : public CHalvorBasePage {
public:
    enum : int { kAdvancedId = 1065, kExtractionId = 1067, kListId = 1036, kInfoId = 1071, kClearId = 1042 };

    CLicenseCodeDlg(wxWindow* parent, CCmdNameXmlInfo* item, CSaveCfg* commandObject);
    void RecalcLayout() override;

    static wxString EncodeValue(const LicenseEntryList& entries, bool advancedFormatting, bool elementExtraction);
    // Reads a value into the editor; a complete reading writes the canonical value back.
    void ParseValue(const wxString& value);
    void ResetEntries();
    void UpdateItemValue();
    void OnDriverLicenseInfo();
    void OnClear();
    // The wait dialog's task: "DLPCLR" acknowledged by the device.
    static int SendClearCommand(CSaveCfg& cfg);

    bool IsLoaded() const { return m_loaded != 0; }
    const LicenseEntryList& Entries() const { return m_entries; }
    wxCheckBox* Advanced() const { return m_advanced; }
    wxCheckBox* Extraction() const { return m_extraction; }
    wxListBox* List() const { return m_list; }

private:
    void FillList();

    CCmdNameXmlInfo* m_item;
    int32_t m_loaded = 0;
    CSaveCfg* m_commandObject;
    LicenseEntryList m_entries;
    wxCheckBox* m_advanced;
    wxCheckBox* m_extraction;
    wxListBox* m_list;
    CCancelButton* m_info;
    CCancelButton* m_clear;
};

// The modal element dialog: three source lists, the chosen list (at most 500
// lines), add, remove, wrap-around up and down, clear. The caller's entry list is
// replaced only on OK.
class CDriverLicenseInfoDlg : public CHalvorBaseDlg {
public:
    enum : int {
        kDataFieldsId = 1074, kDataFields2Id = 1075, kSeparatorsId = 1076, kChosenId = 1036, kAddId = 1077,
        kRemoveId = 1078, kUpId = 1079, kDownId = 1080, kClearId = 1042, kDataFieldsLabelId = 1091,
        kDataFields2LabelId = 1092, kSeparatorsLabelId = 1093, kRangeId = 1094
    };
    static constexpr unsigned kMaxLines = 500;

    CDriverLicenseInfoDlg(wxWindow* parent, LicenseEntryList& entries);

    bool AddSelected(wxListBox* source);
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnClear();
    void OnOK();
    // A selection change of a source list: a second click on its selected line deselects it.
    void OnCommand(wxListBox* source);

    wxListBox* Source(int index) const { return m_sources[index]; }
    wxListBox* Chosen() const { return m_chosen; }
    // The last clicked line of each source list, kept for the program run.
    static int LastClicked(int index);

private:
    LicenseEntryList ChosenEntries() const;
    void Move(bool up);

    LicenseEntryList& m_entries;
    wxListBox* m_sources[3];
    wxListBox* m_chosen;
};

class CLicenseCodeControl : public CControlBase {
public:
    CLicenseCodeControl();
    static CControlBase* CreateInstance();
    bool Create() override;
    void ShowValue(int kind) override;
    void Layout(const RowRect& rect) override;
    CLicenseCodeDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CLicenseCodeDlg> m_dialog;
};
