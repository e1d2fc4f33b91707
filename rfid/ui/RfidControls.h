#pragma once
// The rows of an RFID reader's settings pages. Value rows edit one letter-tagged
// value in an embedded editor (antenna enable "URFANU", antenna power "URFAPW",
// trigger inventory mode "URFTIMCONTROL", embedded read parameters "URFIRP");
// every edit hands the whole value to the setting item, saving is the page's
// business. Button rows talk to the reader in a wait dialog on the worker that
// serves the command object: the antenna and input queries ("URFAQY", "URFGI"),
// an inventory from the page ("URFIST") and the tag operations' rows (kill
// "URFTKL", lock "URFTLK", read "URFTRD", write "URFTWR"), whose dialogs are in
// RfidActionControls.h. The texts and values themselves are rfid/RfidCodecs.h.
#include "controls/ButtonControls.h"
#include "pages/ui/ControlBase.h"
#include "rfid/RfidCodecs.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <wx/weakref.h>

#include <array>
#include <vector>

class CCancelButton;
class CCmdNameXmlInfo;
class CHexEdit;
class CLabel;
class COKButton;
class CRangeEdit;
class CSaveCfg;
class ComboBoxUnSupportedWheel;
class wxStaticText;
class wxTextCtrl;

// Registers every RFID row with the control registry (RfidActionControls.h too).
void RegisterRfidControls();

// ---------------------------------------------------------------- embedded editors

// An editor embedded in a settings row: it shows a value of its item and writes
// the whole value back on every change, except while it fills itself.
class CRfidEditorPanel : public CHalvorBasePage {
public:
    CRfidEditorPanel(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth);

    // The item's value of that kind (device, default, current), nothing written back.
    void ShowValue(int kind);
    virtual void ShowValueText(const wxString& text) = 0;
    virtual wxString BuildValue() const = 0;
    // The height the row must give the editor.
    virtual int RowHeightNeeded() const = 0;
    // The value into the item, unless the editor is filling itself.
    void WriteBack();

    int GetLabelColumnWidth() const { return m_labelWidth; }
    void SetLabelColumnWidth(int width);
    // The row's changed mark: the editor's title carries it.
    void SetChangedMark(bool changed);
    bool HasChangedMark() const;
    int GetRowHeight() const { return m_rowHeight; }
    bool Updating() const { return m_updating; }

protected:
    // Runs `fill` with write-back suppressed.
    template <class Fill>
    void Quietly(Fill fill) {
        const bool was = m_updating;
        m_updating = true;
        fill();
        m_updating = was;
    }
    int WidestText(const std::vector<wxString>& texts);
    void BindWriteBackOnLeave(wxWindow* edit);

    CCmdNameXmlInfo* m_item;
    CLabel* m_markLabel = nullptr;
    bool m_updating = false;
    int m_labelWidth;
    int m_rowHeight;
    int m_valueWidth;
};

class CURFANUControlDlg : public CRfidEditorPanel {
public:
    CURFANUControlDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth);
    void ShowValueText(const wxString& text) override;
    wxString BuildValue() const override;
    int RowHeightNeeded() const override;
    void RecalcLayout() override;
    ComboBoxUnSupportedWheel* Combo(int antenna) const { return m_combos[antenna]; }
    bool AntennaShown(int antenna) const { return m_antennas[antenna].visible; }

private:
    rfidcodec::EnableAntennas m_antennas;
    CLabel* m_title = nullptr;
    std::array<CLabel*, rfidcodec::kAntennas> m_labels{};
    std::array<ComboBoxUnSupportedWheel*, rfidcodec::kAntennas> m_combos{};
};

class CURFAPWControlDlg : public CRfidEditorPanel {
public:
    CURFAPWControlDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth);
    void ShowValueText(const wxString& text) override;
    wxString BuildValue() const override;
    int RowHeightNeeded() const override;
    void RecalcLayout() override;
    CRangeEdit* ReadEdit(int antenna) const { return m_read[antenna]; }
    CRangeEdit* WriteEdit(int antenna) const { return m_write[antenna]; }
    bool AntennaShown(int antenna) const { return m_antennas[antenna].visible; }

private:
    rfidcodec::PowerAntennas m_antennas;
    CLabel* m_title = nullptr;
    CLabel* m_readHeader = nullptr;
    CLabel* m_writeHeader = nullptr;
    std::array<CLabel*, rfidcodec::kAntennas> m_labels{};
    std::array<CRangeEdit*, rfidcodec::kAntennas> m_read{};
    std::array<CRangeEdit*, rfidcodec::kAntennas> m_write{};
};

class CURFTIMControlDlg : public CRfidEditorPanel {
public:
    CURFTIMControlDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth);
    void ShowValueText(const wxString& text) override;
    wxString BuildValue() const override;
    int RowHeightNeeded() const override { return 3 * m_rowHeight + 36; }
    void RecalcLayout() override;
    ComboBoxUnSupportedWheel* InputCombo() const { return m_input; }
    ComboBoxUnSupportedWheel* SignalCombo() const { return m_signal; }
    CRangeEdit* DurationEdit() const { return m_duration; }
    const std::vector<int>& Inputs() const { return m_inputs; }

private:
    std::vector<int> m_inputs;  // item data of the input entries
    std::array<CLabel*, 3> m_labels{};
    ComboBoxUnSupportedWheel* m_input = nullptr;
    ComboBoxUnSupportedWheel* m_signal = nullptr;
    CRangeEdit* m_duration = nullptr;
};

class CURFIRPControlDlg : public CRfidEditorPanel {
public:
    enum : int {
        kTitleId = 1000, kPasswordCaptionId = 1789, kPasswordId = 1790, kPasswordButtonId = 1791,
        kPasswordViewId = 1792, kBankCaptionId = 1797, kBankId = 1798, kStartCaptionId = 1799, kStartId = 1801,
        kLengthCaptionId = 1802, kLengthId = 1804,
    };
    CURFIRPControlDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth);
    void ApplyRanges(const wxString& rangeText);
    void ShowValueText(const wxString& text) override;
    wxString BuildValue() const override;
    int RowHeightNeeded() const override { return 7 * m_rowHeight + 66; }
    void RecalcLayout() override;
    void OnPasswordKillFocus();
    void OnPasswordInput();
    CHexEdit* PasswordEdit() const { return m_password; }
    ComboBoxUnSupportedWheel* BankCombo() const { return m_bank; }
    CRangeEdit* StartEdit() const { return m_start; }
    CRangeEdit* LengthEdit() const { return m_length; }

private:
    CLabel* m_title = nullptr;
    std::array<CLabel*, 4> m_captions{};
    CHexEdit* m_password = nullptr;
    CCancelButton* m_passwordButton = nullptr;
    wxTextCtrl* m_passwordView = nullptr;
    ComboBoxUnSupportedWheel* m_bank = nullptr;
    CRangeEdit* m_start = nullptr;
    CRangeEdit* m_length = nullptr;
};

// A row whose value window is one of the editors above.
class CRfidEditorRow : public CControlBase {
public:
    ~CRfidEditorRow() override;
    bool Create() override;
    void ShowValue(int kind) override;
    int MeasureLabel(const TextMeasurer& measure) override;
    void FocusValue() override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;
    bool RefreshEditor() override;
    // The row has no label of its own: the editor shows the changed mark.
    void SetChangedMark(bool changed) override;
    bool ChangedMarkShown() const { return m_dialog && m_dialog->HasChangedMark(); }
    CRfidEditorPanel* GetPanel() const { return m_dialog.get(); }

protected:
    virtual CRfidEditorPanel* MakePanel(CCmdNameXmlInfo* item) = 0;
    wxWeakRef<CRfidEditorPanel> m_dialog;
};

class CURFANUControl : public CRfidEditorRow {
public:
    static CControlBase* CreateInstance();
    CURFANUControlDlg* GetDialog() const { return static_cast<CURFANUControlDlg*>(GetPanel()); }

protected:
    CRfidEditorPanel* MakePanel(CCmdNameXmlInfo* item) override;
};

class CURFAPWControl : public CRfidEditorRow {
public:
    static CControlBase* CreateInstance();
    CURFAPWControlDlg* GetDialog() const { return static_cast<CURFAPWControlDlg*>(GetPanel()); }

protected:
    CRfidEditorPanel* MakePanel(CCmdNameXmlInfo* item) override;
};

class CURFTIMControl : public CRfidEditorRow {
public:
    static CControlBase* CreateInstance();
    CURFTIMControlDlg* GetDialog() const { return static_cast<CURFTIMControlDlg*>(GetPanel()); }

protected:
    CRfidEditorPanel* MakePanel(CCmdNameXmlInfo* item) override;
};

class CURFIRPControl : public CRfidEditorRow {
public:
    CURFIRPControl();
    static CControlBase* CreateInstance();
    CURFIRPControlDlg* GetDialog() const { return static_cast<CURFIRPControlDlg*>(GetPanel()); }

protected:
    CRfidEditorPanel* MakePanel(CCmdNameXmlInfo* item) override;
};

// ---------------------------------------------------------------- query and inventory buttons

// "@" + the item's command with an empty parameter: the answer, and whether the
// reader acknowledged it (a failed query leaves the answer empty).
struct SettingQuery {
    wxString answer;
    bool answered = false;
};

class CURFAQYTextControl : public CActionButtonRow {
public:
    CURFAQYTextControl();
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    void OnClick() override;
    // The message the last click showed.
    const wxString& LastMessage() const { return m_message; }

private:
    wxString m_message;
};
// The connected-antennas row's button: the row keeps the item and the last message.
using CURFAQYText = CURFAQYTextControl;

class CURFGITextControl : public CActionButtonRow {
public:
    CURFGITextControl();
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    void OnClick() override;
};
// The input-level row's button: the row keeps the item and shows the level beside it.
using CURFGIText = CURFGITextControl;

class CURFISTTextControl : public CActionButtonRow {
public:
    CURFISTTextControl();
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    void OnClick() override;
};
// The page's inventory row's button: the row runs the inventory into the tag panel
// until the user stops it.
using CURFISTText = CURFISTTextControl;

// The lines of the connected-antennas message; the failure text when the query
// failed (not an empty message, which would read as "no antenna connected").
wxString ConnectedAntennasMessage(const SettingQuery& query);
// The level text of an input query; the failure text when the query failed (not
// the low level, which would read as the input's answer).
wxString InputLevelMessage(const SettingQuery& query);

// ---------------------------------------------------------------- tag operations

// A row that is one button in the value column, opening a dialog or acting.
class CRfidButtonRow : public CActionButtonRow {
public:
    CRfidButtonRow();
    bool Create() override;
    void Layout(const RowRect& rect) override;
};

// A tag operation's row: its button keeps the operation's parameter string, fills
// the match with the EPC of the tag selected in the tag panel and opens the
// operation's dialog.
class CRfidTagOperationRow : public CRfidButtonRow {
public:
    CRfidTagOperationRow(const wxChar* initialParams, wxChar passwordLetter);
    void OnClick() override;
    // Steps before the dialog: the selected tag's EPC put into the match.
    void TakeSelectedTag(CSaveCfg& cfg);
    const wxString& GetParams() const { return m_params; }

protected:
    // Runs the operation's dialog; false when this operation has none yet.
    virtual bool RunDialog(CSaveCfg& cfg);
    wxString m_params;
    wxChar m_passwordLetter;
};

class CURFTKLControl : public CRfidTagOperationRow {
public:
    CURFTKLControl();
    static CControlBase* CreateInstance();

protected:
    bool RunDialog(CSaveCfg& cfg) override;
};
// The kill row's button: the row keeps the operation's parameters and opens its dialog.
using CURFTKLButton = CURFTKLControl;

class CURFTLKControl : public CRfidTagOperationRow {
public:
    CURFTLKControl();
    static CControlBase* CreateInstance();

protected:
    bool RunDialog(CSaveCfg& cfg) override;
};
// The lock row's button: the row keeps the operation's parameters and opens its dialog.
using CURFTLKButton = CURFTLKControl;

class CURFTRDControl : public CRfidTagOperationRow {
public:
    CURFTRDControl();
    static CControlBase* CreateInstance();

protected:
    bool RunDialog(CSaveCfg& cfg) override;
};
// The read row's button: the row keeps the operation's parameters and opens its dialog.
using CURFTRDButton = CURFTRDControl;

class CURFTWRControl : public CRfidTagOperationRow {
public:
    CURFTWRControl();
    static CControlBase* CreateInstance();

protected:
    bool RunDialog(CSaveCfg& cfg) override;
};
// The write row's button: the row keeps the operation's parameters and opens its dialog.
using CURFTWRButton = CURFTWRControl;
