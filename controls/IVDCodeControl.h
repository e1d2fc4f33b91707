#pragma once
// The "IVDCODE" row: a mode (single or multiple) and three lengths, edited in
// an embedded editor that composes the value at every committed change.
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CCmdNameXmlInfo;
class CRangeEdit;
class wxChoice;
class wxStaticText;

class CIVDCodeDlg : public CHalvorBasePage {
public:
    CIVDCodeDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item);

    void ParseRanges(const wxString& rangeText);
    void ShowValue(int kind);
    // The mode and the three lengths as the value, set on the item when it
    // differs from the current value.
    void CommitValue();
    void RecalcLayout() override;
    void SetLabelColumnWidth(int width) { m_labelWidth = width; }

    wxChoice* GetModeList() const { return m_mode; }
    CRangeEdit* GetLengthEdit(int i) const { return m_lengths[i]; }
    int GetRowHeight() const { return m_rowHeight; }

private:
    CCmdNameXmlInfo* m_item;
    int m_labelWidth;
    int m_valueWidth;
    int m_rowHeight;
    bool m_initialising = true;
    wxStaticText* m_captions[4] = {};
    wxChoice* m_mode = nullptr;
    CRangeEdit* m_lengths[3] = {};
};

class CIVDCodeControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CIVDCodeControl();
    ~CIVDCodeControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;
    CIVDCodeDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CIVDCodeDlg> m_dialog;
};
