#pragma once
// The "IOCSETCONTROL" row: one editor per I/O unit of a reader (serial trigger
// input, read-failure signal, control outputs), each with an enable switch,
// start and stop command bytes, output level and duration. The units come from
// the item's range text; every change composes the whole value at once.
#include "controls/model/IocsetValue.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/PageLayout.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <vector>

class CCancelButton;
class CCheckButton;
class CCmdNameXmlInfo;
class CHexEdit;
class CLabel;
class CRangeEdit;
class ComboBoxUnSupportedWheel;
class wxTextCtrl;

enum : int { WM_IOCSET_UNIT_CHANGED = 1378 };  // wParam the unit editor, lParam 0

class CIOCSETControlUnitDlg : public CHalvorBasePage {
public:
    enum : int {
        kTitleId = 1000, kEnableCaptionId = 1680, kEnableId = 1414, kStartCaptionId = 1681, kStartId = 1687,
        kStartButtonId = 1321, kStartViewId = 1689, kStopCaptionId = 1124, kStopId = 1688, kStopButtonId = 1517,
        kStopViewId = 1690, kLevelCaptionId = 1682, kLevelId = 1686, kDurationCaptionId = 1683, kDurationId = 1685,
    };

    // `defaultNumber`: the unit number composed while no value part reached the unit.
    CIOCSETControlUnitDlg(wxWindow* parent, const IocsetRanges* ranges, const wxString& title, int labelWidth,
                          const wxString& defaultNumber);

    void SetUnitValue(const wxString& part);
    wxString GetUnitValue() const;
    void RecalcLayout() override;
    void OnStartCommandButton();
    void OnStopCommandButton();
    void SetLabelColumnWidth(int width) { m_labelWidth = width; }
    int GetLabelColumnWidth() const { return m_labelWidth; }
    int GetRowHeight() const { return m_rowHeight; }
    // 8 rows and their gaps.
    int UnitHeight() const { return 8 * m_rowHeight + 72; }

    CCheckButton* EnableSwitch() const { return m_enable; }
    CHexEdit* StartEdit() const { return m_start; }
    CHexEdit* StopEdit() const { return m_stop; }
    ComboBoxUnSupportedWheel* LevelList() const { return m_level; }
    CRangeEdit* DurationEdit() const { return m_duration; }
    CLabel* Title() const { return m_title; }

private:
    void NotifyChanged();
    void OnCommandButton(CHexEdit* edit, CLabel* caption, const IocsetRange& range);
    const IocsetRanges* m_ranges;
    wxString m_texts[6];  // number, enable, start, stop, level, duration of the last shown part
    bool m_updating = false;
    int m_rowHeight;
    int m_labelWidth;
    int m_valueWidth;
    CLabel* m_title = nullptr;
    CLabel* m_captions[5] = {};
    CCheckButton* m_enable = nullptr;
    CHexEdit* m_start = nullptr;
    CHexEdit* m_stop = nullptr;
    CCancelButton* m_startButton = nullptr;
    CCancelButton* m_stopButton = nullptr;
    wxTextCtrl* m_startView = nullptr;
    wxTextCtrl* m_stopView = nullptr;
    ComboBoxUnSupportedWheel* m_level = nullptr;
    CRangeEdit* m_duration = nullptr;
};

class CIOCSETControlDlg : public CHalvorBasePage {
public:
    CIOCSETControlDlg(wxWindow* parent, wxWindowID id, CCmdNameXmlInfo* item, int labelWidth);

    bool BuildUnits();
    void ShowValueText(const wxString& text);
    void ShowValue(int kind);
    void SetLabelWidth(int width);
    void ComposeValue();
    void RecalcLayout() override;
    void DestroyUnits();

    const std::vector<CIOCSETControlUnitDlg*>& Units() const { return m_units; }
    const IocsetRanges& Ranges() const { return m_ranges; }
    int GetLabelWidth() const { return m_labelWidth; }
    // The height of one unit in the container (8 rows and 84 pixels).
    int UnitHeight() const;
    int GetScrollPosition() const { return m_bar.position; }
    // A scroll request on the vertical bar (wheel and bar events end here).
    void ScrollRequestVertical(ScrollRequest request, int trackPosition = 0);

private:
    void UpdateScrollRange();
    void ScrollTo(int position);
    CCmdNameXmlInfo* m_item;
    std::vector<CIOCSETControlUnitDlg*> m_units;
    IocsetRanges m_ranges;
    int m_labelWidth;
    ScrollBarState m_bar;
};

class CIOCSETControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CIOCSETControl();
    ~CIOCSETControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    void FocusValue() override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;
    bool RefreshEditor() override;
    CIOCSETControlDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CIOCSETControlDlg> m_dialog;
};
