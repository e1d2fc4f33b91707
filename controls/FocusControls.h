#pragma once
// The focus rows of an image reader: "FOCUSEDIT" edits the focus position with
// the reading distance beside it (either may be typed, the other follows), and
// "SELFFOCUS" is a button that makes the reader focus itself and reads the
// position back into the page.
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"
#include "shell/widgets/SkinButtons.h"

class CCmdNameXmlInfo;
class CLabel;
class CRangeEdit;

class CEditFocusDlg : public CHalvorBasePage {
public:
    enum : int {
        kTemplate = 426, kPositionLabelId = 1653, kPositionId = 1655, kDistanceLabelId = 1619, kDistanceId = 1618,
    };

    CEditFocusDlg(wxWindow* parent, wxWindowID id, CCmdNameXmlInfo* item, int labelWidth);

    void ShowValue(int kind);
    void SetLabelWidth(int width);
    void RecalcLayout() override;
    // The edits lost the focus (also driven by tests).
    void OnPositionLeft();
    void OnDistanceLeft();

    CRangeEdit* PositionEdit() const { return m_position; }
    CRangeEdit* DistanceEdit() const { return m_distance; }
    CLabel* PositionLabel() const { return m_positionLabel; }
    CLabel* DistanceLabel() const { return m_distanceLabel; }
    int PositionMinimum() const { return m_positionMinimum; }
    int PositionMaximum() const { return m_positionMaximum; }
    int DistanceMinimum() const { return m_distanceMinimum; }
    int DistanceMaximum() const { return m_distanceMaximum; }

private:
    void SetPositionValue(const wxString& text);
    CCmdNameXmlInfo* m_item;
    int m_positionMinimum = 0, m_positionMaximum = 4700;
    int m_distanceMinimum = 0, m_distanceMaximum = 0;
    bool m_busy = false;
    int m_labelWidth;
    int m_editWidth;
    CLabel* m_positionLabel = nullptr;
    CRangeEdit* m_position = nullptr;
    CLabel* m_distanceLabel = nullptr;
    CRangeEdit* m_distance = nullptr;
};

class CEditFocusControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CEditFocusControl();
    ~CEditFocusControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    void ShowCurrentValue() override;
    // The editor's two captions stand in the page's label column, a line each:
    // the column must be as wide as the wider of them.
    int MeasureLabel(const TextMeasurer& measure) override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;
    CEditFocusDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CEditFocusDlg> m_dialog;
};

class CButtonFocus : public COKButton {
public:
    CButtonFocus(wxWindow* parent, wxWindowID id, const wxString& caption, CCmdNameXmlInfo* item);
    // Runs the self-focus procedure while the device is online.
    void OnClicked();
    CCmdNameXmlInfo* Item() const { return m_item; }

private:
    CCmdNameXmlInfo* m_item;
};

class CSelfFocusControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CSelfFocusControl();
    ~CSelfFocusControl() override;
    bool Create() override;
    void ShowValue(int /*kind*/) override {}
    void Layout(const RowRect& rect) override;
    CButtonFocus* GetButton() const { return m_button.get(); }

private:
    wxWeakRef<CButtonFocus> m_button;
};
