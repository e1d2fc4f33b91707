#pragma once
// The rest of an RFID reader's settings page: the lock, read and write tag
// dialogs; the tag filter ("URFIFP") and hopping channel ("URFHP") editors, which
// hand their whole value to the item; and the rows that act on the reader at once
// in a wait dialog on the worker that serves the command object: antenna
// detection ("URFAED"), the extended antennas ("URFAEQ", "URFAES") and adaptive
// power ("URFAUPCTRL") with its full-screen chart.
#include "rfid/AdaptivePower.h"
#include "rfid/HoppingChannels.h"
#include "rfid/ReaderReplies.h"
#include "rfid/ui/RfidControls.h"
#include "rfid/ui/TagMatchGroup.h"

#include <wx/bitmap.h>
#include <wx/control.h>

#include <array>
#include <memory>

class CCheckButton;
class CSpinStatic;
class wxCheckBox;
class wxListBox;
class wxListCtrl;
class wxButton;

// Registers the rows of this header with the control registry.
void RegisterRfidActionControls();

// ---------------------------------------------------------------- kill, lock, read, write

// A tag operation's dialog: the match of the tag, what the operation adds, the
// time-out and the antenna, and the button that runs it.

class CRfidAccessDlg : public CHalvorBaseDlg {
public:
    enum : int {
        kPasswordCaptionId = 1789, kBankCaptionId = 1797, kStartCaptionId = 1799, kLengthCaptionId = 1802,
        kDataCaptionId = 1805, kXCaptionId = 1809, kXId = 1810, kActionId = 1811, kActionCaptionId = 1812, kYCaptionId = 1803,
        kYId = 1813, kZCaptionId = 1815, kWriteButtonId = 1816, kWriteViewId = 1818, kZId = 1819,
        kTimeoutCaptionId = 1820, kTimeoutId = 1822, kAntennaCaptionId = 1823, kAntennaId = 1824,
        kRunId = 1324, kResultCaptionId = 1661, kResultId = 1154,
    };
    CRfidAccessDlg(wxWindow* parent, rfidcodec::AccessKind kind, const wxString& params, const wxString& rangeText,
                   int writeLimit);
    void SetItem(CCmdNameXmlInfo* item) { m_item = item; }

    void ApplyRanges(const wxString& rangeText);
    void ShowParams(const wxString& params);
    wxString BuildParams();
    // Builds and keeps the parameter string, runs the operation through the wait
    // dialog and says how it went; the lock dialog then closes.
    void OnRun();
    bool RunTagOperation();
    void OnPasswordKillFocus();
    void OnPasswordInput();
    void OnMatchDataInput();

    const wxString& GetParams() const { return m_params; }
    int AntennaCount() const { return m_antennaCount; }
    const CTagMatchGroup& Match() const { return m_match; }
    CHexEdit* PasswordEdit() const { return m_match.Password(); }
    ComboBoxUnSupportedWheel* XCombo() const { return m_x; }
    ComboBoxUnSupportedWheel* ActionCombo() const { return m_action; }
    CRangeEdit* YEdit() const { return m_y; }
    CRangeEdit* ZEdit() const { return m_z; }
    CRangeEdit* LengthEdit() const { return m_match.Length(); }
    CHexEdit* DataEdit() const { return m_match.Data(); }
    ComboBoxUnSupportedWheel* AntennaCombo() const { return m_antenna; }

protected:
    // Whether the reply counts as success (the read dialog also shows the data).
    virtual bool Succeeded(const wxString& reply);
    wxString Text(const wchar_t* suffix, const wchar_t* fallback) const;
    void Place();

    rfidcodec::AccessKind m_kind;
    wxString m_keyPrefix;  // ID_KILL_TAG, ID_LOCK_TAG, ID_READ_TAG, ID_WRITE_TAG
    CCmdNameXmlInfo* m_item = nullptr;
    wxString m_params;
    wxString m_reply;
    int m_antennaCount = 4;
    int m_writeLimit = 1;
    std::vector<std::pair<CLabel*, wxWindow*>> m_rows;
    CTagMatchGroup m_match;
    ComboBoxUnSupportedWheel* m_x = nullptr;       // all but kill
    ComboBoxUnSupportedWheel* m_action = nullptr;  // lock
    CRangeEdit* m_y = nullptr;                     // read and write
    CRangeEdit* m_z = nullptr;                     // read
    CHexEdit* m_writeData = nullptr;               // write
    CCancelButton* m_writeButton = nullptr;
    wxTextCtrl* m_writeView = nullptr;
    CRangeEdit* m_timeout = nullptr;
    ComboBoxUnSupportedWheel* m_antenna = nullptr;
    COKButton* m_run = nullptr;
    wxTextCtrl* m_result = nullptr;  // read
};

class CURFTKLControlDlg : public CRfidAccessDlg {
public:
    CURFTKLControlDlg(wxWindow* parent, const wxString& params, const wxString& rangeText);
};

class CURFTLKControlDlg : public CRfidAccessDlg {
public:
    CURFTLKControlDlg(wxWindow* parent, const wxString& params, const wxString& rangeText);
};

class CURFTRDControlDlg : public CRfidAccessDlg {
public:
    CURFTRDControlDlg(wxWindow* parent, const wxString& params, const wxString& rangeText);
    bool ParseReadReply(const wxString& reply);
    void AppendResult(const wxString& text);
    wxTextCtrl* ResultBox() const { return m_result; }

protected:
    bool Succeeded(const wxString& reply) override { return ParseReadReply(reply); }
};

class CURFTWRControlDlg : public CRfidAccessDlg {
public:
    CURFTWRControlDlg(wxWindow* parent, const wxString& params, const wxString& rangeText, int writeLimit);
    void OnWriteDataInput();
    int WriteLimit() const { return m_writeLimit; }
    CHexEdit* WriteDataEdit() const { return m_writeData; }
};

// ---------------------------------------------------------------- tag filter

class CURFIFPControlDlg : public CRfidEditorPanel {
public:
    enum : int {
        kTitleId = 1000, kPasswordCaptionId = 1789, kBankCaptionId = 1797, kStartCaptionId = 1799,
        kLengthCaptionId = 1802, kDataCaptionId = 1805, kInverseId = 1830, kInverseCaptionId = 1831,
    };
    CURFIFPControlDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth);
    void ShowValueText(const wxString& text) override;
    wxString BuildValue() const override;
    int RowHeightNeeded() const override { return 9 * m_rowHeight + 90; }
    void RecalcLayout() override;
    void OnPasswordKillFocus();
    void OnPasswordInput();
    void OnDataInput();
    // Writes back the value when the data edit is padded first.
    void OnDataKillFocus();
    const CTagMatchGroup& Match() const { return m_match; }
    CHexEdit* PasswordEdit() const { return m_match.Password(); }
    ComboBoxUnSupportedWheel* BankCombo() const { return m_match.Bank(); }
    CRangeEdit* StartEdit() const { return m_match.Start(); }
    CRangeEdit* LengthEdit() const { return m_match.Length(); }
    CHexEdit* DataEdit() const { return m_match.Data(); }
    CCheckButton* InverseSwitch() const { return m_inverse; }

private:
    CLabel* m_title = nullptr;
    std::array<CLabel*, 6> m_captions{};
    CTagMatchGroup m_match;
    CCheckButton* m_inverse = nullptr;
};

class CURFIFPControl : public CRfidEditorRow {
public:
    CURFIFPControl();
    static CControlBase* CreateInstance();
    CURFIFPControlDlg* GetDialog() const { return static_cast<CURFIFPControlDlg*>(GetPanel()); }

protected:
    CRfidEditorPanel* MakePanel(CCmdNameXmlInfo* item) override;
};

// ---------------------------------------------------------------- antenna detection

class CURFAEDControlDlg : public CHalvorBaseDlg {
public:
    enum : int { kAntennaCaptionId = 1823, kAntennaId = 1824, kStartId = 1321, kListId = 1036 };
    CURFAEDControlDlg(wxWindow* parent, const wxString& rangeText);
    void SetItem(CCmdNameXmlInfo* item) { m_item = item; }
    // The measurement of the chosen antenna; says how it went.
    void OnStart();
    // Fills the list from a reply; false (and an empty list) when it is not valid.
    bool ShowReply(const wxString& reply);
    int AntennaCount() const { return m_antennaCount; }
    ComboBoxUnSupportedWheel* AntennaCombo() const { return m_antenna; }
    wxListCtrl* List() const { return m_list; }

private:
    CCmdNameXmlInfo* m_item = nullptr;
    int m_antennaCount = 4;
    wxString m_reply;
    ComboBoxUnSupportedWheel* m_antenna = nullptr;
    wxListCtrl* m_list = nullptr;
};

class CURFAEDControl : public CRfidButtonRow {
public:
    static CControlBase* CreateInstance();
    void OnClick() override;
};
// The antenna-detection row's button: the row keeps the item and opens the measurement.
using CURFAEDButton = CURFAEDControl;

// ---------------------------------------------------------------- extended antennas

class CURFAEQControlDlg : public CHalvorBaseDlg {
public:
    CURFAEQControlDlg(wxWindow* parent, const wxString& reply);
    const std::array<int, rfidcodec::kExtendedAntennas>& States() const { return m_states; }
    // Paints the grid; also used to take a picture of it.
    void Render(wxDC& dc, const wxSize& size);
    // Where antenna n (0 to 31) shows its colour mark.
    wxRect MarkRect(int antenna) const;
    static wxColour StateColour(int state);

private:
    std::array<int, rfidcodec::kExtendedAntennas> m_states{};
    std::array<wxString, 3> m_stateTexts;
    int m_cellWidth = 0, m_rowHeight = 0, m_prefixWidth = 0;
};

class CURFAEQControl : public CRfidButtonRow {
public:
    static CControlBase* CreateInstance();
    void OnClick() override;
    const wxString& LastReply() const { return m_reply; }

private:
    wxString m_reply;
};
// The extended-antenna query row's button: the row keeps the item and the last reply.
using CURFAEQButton = CURFAEQControl;

class CURFAESControlDlg : public CHalvorBaseDlg {
public:
    enum : int { kFirstBoxId = 1914 };
    CURFAESControlDlg(wxWindow* parent, CCmdNameXmlInfo* item);
    wxString BuildValue() const;
    // Writes the value to the reader; closes on success.
    void OnOK();
    wxCheckBox* Box(int antenna) const { return m_boxes[antenna]; }

private:
    CCmdNameXmlInfo* m_item;
    std::array<bool, rfidcodec::kExtendedAntennas> m_available{};
    std::array<wxCheckBox*, rfidcodec::kExtendedAntennas> m_boxes{};
};

class CURFAESControl : public CRfidButtonRow {
public:
    static CControlBase* CreateInstance();
    void OnClick() override;
};
// The extended-antenna setting row's button: the row keeps the item and opens the
// choice of antennas.
using CURFAESButton = CURFAESControl;

// ---------------------------------------------------------------- adaptive power

// The chart of the adaptive power samples: a table of the series and a plot of
// the tags and of the reads over the power levels.
class CStaticURFAUP : public wxControl {
public:
    CStaticURFAUP(wxWindow* parent, wxWindowID id);
    void SetSamples(const wxString& title, const wxString& data);
    const rfidcodec::AdaptiveSamples& Samples() const { return m_samples; }
    const wxString& Title() const { return m_title; }
    void Render(wxDC& dc, const wxSize& size);

private:
    void OnPaint(wxPaintEvent& event);
    void PlotSeries(wxDC& dc, const std::vector<int>& series, int maximum, const wxPen& pen, int left, int right,
                    int top, int height);
    rfidcodec::AdaptiveSamples m_samples;
    wxString m_title;
    wxBitmap m_buffer;
    int m_labelWidth = 0, m_axisWidth = 0;
};

class CURFAUPDlg : public CHalvorBaseDlg {
public:
    enum : int { kChartId = 1084 };
    explicit CURFAUPDlg(wxWindow* parent);
    void RecalcLayout() override;
    CStaticURFAUP* Chart() const { return m_chart; }

private:
    CStaticURFAUP* m_chart = nullptr;
};

class CURFAUPControl : public CControlBase {
public:
    CURFAUPControl();
    ~CURFAUPControl() override;
    static CControlBase* CreateInstance();
    bool Create() override;
    void ShowValue(int kind) override;
    void ShowCurrentValue() override {}
    void Layout(const RowRect& rect) override;
    // The start button's click: the procedure in a wait dialog with a stop button.
    void OnStart();
    CRangeEdit* ParameterEdit() const { return m_edit; }
    wxStaticText* ResultText() const { return m_result; }
    CURFAUPDlg* ResultDialog() const { return m_dialog.get(); }
    wxWindow* StartButton() const;

private:
    wxWeakRef<CRangeEdit> m_edit;
    wxWeakRef<CSpinStatic> m_spin;
    wxWeakRef<wxStaticText> m_caption;
    wxWeakRef<wxStaticText> m_result;
    wxWeakRef<CCancelButton> m_button;
    wxWeakRef<CURFAUPDlg> m_dialog;
};
// The adaptive power row's start button: the row keeps the parameter edit, the result
// text and the chart dialog and runs the procedure.
using CButtonURFAUP = CURFAUPControl;

// ---------------------------------------------------------------- frequency hopping

class CUrfHpDlg : public CRfidEditorPanel {
public:
    enum : int {
        kTitleId = 1000, kAvailableId = 1026, kSelectedId = 1036, kAddId = 1077, kRemoveId = 1078, kUpId = 1079,
        kDownId = 1080, kClearId = 1042, kAddAllId = 1043,
    };
    CUrfHpDlg(wxWindow* parent, CCmdNameXmlInfo* item, int labelWidth, const wxString& tablePath);
    void ShowValueText(const wxString& text) override;
    wxString BuildValue() const override { return m_model.Value(); }
    int RowHeightNeeded() const override;
    void RecalcLayout() override;

    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnClear();
    void OnAddAll();
    const rfidcodec::ChannelSelection& Model() const { return m_model; }
    wxListBox* AvailableList() const { return m_available; }
    wxListBox* SelectedList() const { return m_selected; }
    wxButton* Button(int id) const;

private:
    // Lists and buttons from the model, the selected list's selection at `selected`.
    void Refresh(int selected);
    void Changed(int selected);
    rfidcodec::ChannelSelection m_model;
    CLabel* m_title = nullptr;
    wxListBox* m_available = nullptr;
    wxListBox* m_selected = nullptr;
    std::vector<wxButton*> m_buttons;
};

class CUrfHpControl : public CRfidEditorRow {
public:
    CUrfHpControl();
    static CControlBase* CreateInstance();
    CUrfHpDlg* GetDialog() const { return static_cast<CUrfHpDlg*>(GetPanel()); }

protected:
    CRfidEditorPanel* MakePanel(CCmdNameXmlInfo* item) override;
};
