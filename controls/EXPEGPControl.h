#pragma once
// The "EXPCONTROL" row: an ordered list of exposure-and-gain units, one row
// window per unit plus an empty row for the next one, each with an optional
// enable switch. Every change rebuilds the whole value at once.
#include "controls/model/ExpGainValue.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/PageLayout.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <vector>

class CCheckButton;
class CCmdNameXmlInfo;
class CLabel;
class ComboBoxUnSupportedWheel;
class wxTextCtrl;

// Row messages to the editor (wParam the row).
enum : int {
    WM_EXPEGP_EXPOSURE_LEFT = 1358,
    WM_EXPEGP_EXPOSURE_CHANGED = 1359,
    WM_EXPEGP_GAIN_CHANGED = 1360,
    WM_EXPEGP_ENABLE_TOGGLED = 10329,
};

class CEXPEGPControlUnitDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 165, kNumberId = 1415, kExposureId = 1411, kGainId = 1393, kEnableId = 1414 };

    CEXPEGPControlUnitDlg(wxWindow* parent, int index, const ExpGainLayout* layout, bool maskMode, int exposureWidth,
                          int rowHeight);

    void SetUnit(int exposure, int gain, bool enabled);
    // False when the exposure edit is empty.
    bool GetUnit(int& exposure, int& gain, bool& enabled) const;
    void ClearUnit();
    void SetIndex(int index);
    int GetIndex() const { return m_index; }
    void SetMaskMode(bool on);
    void SetExposureWidth(int width);
    void SetFilling(bool on) { m_filling = on; }
    bool IsExposureEmpty() const;
    void RecalcLayout() override;

    // The exposure edit lost the focus (posted: the editor may remove this row).
    void NotifyExposureLeft();
    // A typed exposure outside the range is limited to it; an empty edit stays empty.
    void LimitExposure();

    CLabel* NumberLabel() const { return m_number; }
    wxTextCtrl* ExposureEdit() const { return m_exposure; }
    ComboBoxUnSupportedWheel* GainList() const { return m_gain; }
    CCheckButton* EnableSwitch() const { return m_enable; }

private:
    void Notify(int message, bool post = false);
    int m_index;
    const ExpGainLayout* m_layout;
    bool m_maskMode;
    int m_exposureWidth;
    int m_rowHeight;
    bool m_filling = false;
    CLabel* m_number = nullptr;
    wxTextCtrl* m_exposure = nullptr;
    ComboBoxUnSupportedWheel* m_gain = nullptr;
    CCheckButton* m_enable = nullptr;
};

class CEXPEGPControlDlg : public CHalvorBasePage {
public:
    enum : int { kTemplate = 164, kCaptionId = 1399, kExposureHeaderId = 1392, kGainHeaderId = 1391 };

    CEXPEGPControlDlg(wxWindow* parent, wxWindowID id, CCmdNameXmlInfo* item, int exposureWidth);
    ~CEXPEGPControlDlg() override;

    void ParseSettingsList();
    bool ParseValue(const wxString& value, std::vector<ExpGainUnit>& units);
    void SetValue(const wxString& value);
    void AddUnit();
    void RemoveUnit(int index);
    void BuildValue();
    void SetExposureWidth(int width);
    void RepaintRows();
    void RecalcLayout() override;
    void ScrollRequestVertical(ScrollRequest request, int trackPosition = 0);

    int RowHeight() const { return m_rowHeight; }
    int RowCount() const { return int(m_rows.size()); }
    const std::vector<CEXPEGPControlUnitDlg*>& Rows() const { return m_rows; }
    bool MaskMode() const { return m_mask.IsOn(); }
    CLabel* Caption() const { return m_caption; }
    CLabel* ExposureHeader() const { return m_exposureHeader; }
    CLabel* GainHeader() const { return m_gainHeader; }
    int GetScrollPosition() const { return m_bar.position; }

private:
    void OnRowMessage(int message, CEXPEGPControlUnitDlg* row);
    void ScrollTo(int position);
    CCmdNameXmlInfo* m_item;
    CLabel* m_caption = nullptr;
    CLabel* m_exposureHeader = nullptr;
    CLabel* m_gainHeader = nullptr;
    std::vector<CEXPEGPControlUnitDlg*> m_rows;
    ExpGainLayout m_layout;
    ExpGainMaskMode m_mask;
    int m_rowHeight;
    int m_gainWidth;
    int m_exposureWidth;
    ScrollBarState m_bar;
};

class CEXPEGPControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CEXPEGPControl();
    ~CEXPEGPControl() override;
    bool Create() override;
    bool RefreshEditor() override;
    void ShowValue(int kind) override;
    void FocusValue() override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;
    CEXPEGPControlDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CEXPEGPControlDlg> m_dialog;
};
