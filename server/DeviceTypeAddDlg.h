#pragma once
// One device model that a project needs: a model from the list or a model name
// typed freely, and how many devices. The project dialog fills the fields, runs
// the dialog and takes the fields back after OK.
#include "shell/widgets/HalvorBaseDlg.h"

#include <cstdint>
#include <string>
#include <vector>

class CCancelButton;
class COKButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class CDeviceTypeAddDlg : public CHalvorBaseDlg {
public:
    enum { IDD = 182, ID_MODEL = 1058, ID_CUSTOM_MODEL = 1049, ID_QUANTITY = 1037, ID_CUSTOM = 1063, ID_ADD = 1, ID_CANCEL = 2 };

    struct Fields {
        std::u16string model;
        std::u16string customModel;
        int32_t quantity = 1000;
        bool custom = false;
    };

    explicit CDeviceTypeAddDlg(wxWindow* parent);

    void SetFields(const Fields& fields) { m_fields = fields; }
    const Fields& GetFields() const { return m_fields; }
    void SetEditMode(bool on) { m_editMode = on; }

    // Our own model names followed by the extra models of zeph.ini.
    static std::vector<std::u16string> ModelList();

    // Handlers, also driven by tests. The initialisation runs once.
    void OnInitDialog();
    void OnCustom();
    void OnOK();

    wxChoice* ModelBox() const { return m_modelBox; }
    wxTextCtrl* CustomModelEdit() const { return m_customModel; }
    wxTextCtrl* QuantityEdit() const { return m_quantity; }
    wxCheckBox* CustomBox() const { return m_customBox; }
    COKButton* AddButton() const { return m_add; }

private:
    Fields m_fields;
    bool m_editMode = false;
    bool m_initialised = false;
    wxChoice* m_modelBox = nullptr;
    wxTextCtrl* m_customModel = nullptr;
    wxTextCtrl* m_quantity = nullptr;
    wxCheckBox* m_customBox = nullptr;
    COKButton* m_add = nullptr;
};
