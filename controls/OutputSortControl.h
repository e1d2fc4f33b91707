#pragma once
// The "BARCODEOUTPUTSORT" row: which fields a reader outputs with each decoded
// result, and in which order (letters A to J, "ACE"). One check box per field
// the device offers; a preview lists the chosen fields in order.
#include "controls/model/OutputOrder.h"
#include "pages/ui/ControlBase.h"
#include "shell/widgets/HalvorBaseDlg.h"

#include <vector>

class CCmdNameXmlInfo;
class wxCheckBox;
class wxStaticText;

class CBarcodeOutputSortDlg : public CHalvorBasePage {
public:
    CBarcodeOutputSortDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item);

    void ShowOutputOrder(int kind);
    // A click on the field's box (tests set the box, then call this).
    void ToggleOutputField(wxChar letter);
    void RecalcLayout() override;
    // 10 and, per offered field, its height + 10.
    int RowHeight() const;

    wxCheckBox* Box(wxChar letter) const;
    wxStaticText* Preview() const { return m_preview; }
    const OutputOrder& Order() const { return m_order; }

private:
    struct Field {
        wxChar letter;
        wxString name;
        wxCheckBox* box = nullptr;
        int height = 0;
    };
    void RefreshOutputOrder();
    const Field* Find(wxChar letter) const;

    CCmdNameXmlInfo* m_item;
    int m_itemHeight;
    OutputOrder m_order;
    std::vector<Field> m_fields;  // all ten, in letter order
    wxStaticText* m_preview = nullptr;
};

class CBarcodeOutputSortControl : public CControlBase {
public:
    static CControlBase* CreateInstance();
    CBarcodeOutputSortControl();
    ~CBarcodeOutputSortControl() override;
    bool Create() override;
    void ShowValue(int kind) override;
    void ShowCurrentValue() override;
    bool RefreshEditor() override;
    bool StopEditor() override;
    int MeasureLabel(const TextMeasurer& measure) override;
    void Layout(const RowRect& rect) override;
    CBarcodeOutputSortDlg* GetDialog() const { return m_dialog.get(); }

private:
    wxWeakRef<CBarcodeOutputSortDlg> m_dialog;
};
