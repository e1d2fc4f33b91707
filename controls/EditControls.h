#pragma once
// Rows that edit or show a value as text: "EDIT" (written when the edit loses
// the focus) and "EDIT_READONLY" (shown only).
#include "pages/ui/ControlBase.h"

class CFocusEditCtrl;

class CEditControl : public CControlBase {
public:
    bool DefersWindows() const override { return true; }
    static CControlBase* CreateInstance();
    bool Create() override;
    void Layout(const RowRect& rect) override;
    CFocusEditCtrl* GetEdit() const;
};

class CEditReadOnlyControl : public CControlBase {
public:
    bool DefersWindows() const override { return true; }
    static CControlBase* CreateInstance();
    bool Create() override;
};

// The label at the indent and the value window after the label column, at the
// row's top, `valueHeight` high (the text rows' layout).
void LayoutLabelAndTextValue(CControlBase& row, wxWindow* value, const RowRect& rect, int valueHeight);
