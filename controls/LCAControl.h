#pragma once
// The "LCA" row: one on/off switch per reading event the device offers; every
// toggle writes the composed value through the item at once.
#include "controls/model/LcaValue.h"
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"

class CCheckButton;
class CCmdNameXmlInfo;
class CPrivateMessageEvent;
class wxStaticText;

struct LcaSignalEntry {
    CCheckButton* button = nullptr;
    wxStaticText* caption = nullptr;
    bool present = false;
    wxString tag;
    wxString captionText;
};

class CLCADlg : public CHalvorBasePage {
public:
    CLCADlg(wxWindow* parent, int id, CCmdNameXmlInfo* item);

    void ParseRanges(const wxString& rangeText);
    void ShowValue(int kind);
    void OnEntryToggled();
    void RecalcLayout() override;
    void SetLabelColumnWidth(int width) { m_labelWidth = width; }

    int GetOfferedCount() const { return m_offered; }
    int GetRowHeight() const { return m_rowHeight; }
    const LcaSignalEntry& Entry(int i) const { return m_entries[i]; }

private:
    CCmdNameXmlInfo* m_item;
    int m_labelWidth;
    int m_valueWidth;
    int m_rowHeight;
    bool m_initialising = true;
    LcaSignalEntry m_entries[8];
    int m_offered = 0;
};

class CLCAControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CLCAControl();
    ~CLCAControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    void SetLabelWidth(int width) override;
    void Layout(const RowRect& rect) override;
    CLCADlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CLCADlg> m_dialog;
};
