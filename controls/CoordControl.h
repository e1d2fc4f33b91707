#pragma once
// The "COORD" row: two numbers, each within its own range, written as
// "%sW%sH" when an edit is left.
#include "controls/model/CoordValue.h"
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CCmdNameXmlInfo;
class CRangeEdit;
class wxStaticText;

class CCoordDlg : public CHalvorBasePage {
public:
    CCoordDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item);

    void ShowValue(int kind);
    // Runs after an edit settled its own text on focus loss.
    void OnEditKillFocus();
    void RecalcLayout() override;
    void SetCaptionWidth(int width) { m_captionWidth = width; }

    CRangeEdit* GetEdit(int i) const { return m_edits[i]; }
    wxStaticText* GetRangeText(int i) const { return m_ranges[i]; }
    wxStaticText* GetCaption(int i) const { return m_captions[i]; }

private:
    CCmdNameXmlInfo* m_item;
    int m_captionWidth;
    CoordRanges m_range;
    wxString m_shown[2];  // the texts ShowValue put into the edits
    wxStaticText* m_captions[2] = {};
    CRangeEdit* m_edits[2] = {};
    wxStaticText* m_ranges[2] = {};
};

class CCoordControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CCoordControl();
    ~CCoordControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;
    CCoordDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CCoordDlg> m_dialog;
};
