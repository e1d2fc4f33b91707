#pragma once
// Rows of byte strings that the device keeps as hexadecimal text: "HEXEDIT" (the
// digits themselves, the bytes as characters and a "..." button that opens the
// hex-input dialog) and "EDITTOHEX" (plain text written as hexadecimal pairs).
#include "pages/ui/ControlBase.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/weakref.h>

class CCmdNameXmlInfo;
class CFocusEditCtrl;
class CHexEdit;
class wxTextCtrl;

// The byte count a HEXEDIT item's length query allows (0: no limit).
int HexItemMaxBytes(const CCmdNameXmlInfo& item);

// The "..." button of a HEXEDIT row: opens the hex-input dialog on the row's item.
class CButtonLinkHex : public CCancelButton {
public:
    CButtonLinkHex(wxWindow* parent, wxWindowID id, CCmdNameXmlInfo* item, CHexEdit* edit);
    void OnClicked();

private:
    CCmdNameXmlInfo* m_item;
    wxWeakRef<CHexEdit> m_edit;
};

class CEdidHexControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CEdidHexControl();
    ~CEdidHexControl() override;
    bool Create() override;
    bool Show(bool shown) override;
    bool Enable(bool enabled) override;
    void ShowValue(int kind) override;
    void Layout(const RowRect& rect) override;

    CHexEdit* GetHexEdit() const;
    wxTextCtrl* GetCharView() const { return m_view.get(); }
    CButtonLinkHex* GetButton() const { return m_button.get(); }

private:
    int m_captionHeight;
    wxWeakRef<wxTextCtrl> m_view;
    wxWeakRef<CButtonLinkHex> m_button;
};

class CEditToHexControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    bool Create() override;
    void ShowValue(int kind) override;
    void ShowCurrentValue() override;
    void Layout(const RowRect& rect) override;
    CFocusEditCtrl* GetEdit() const;
};
