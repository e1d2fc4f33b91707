#include "server/DeviceTypeAddDlg.h"

#include "server/ServerPageRulesFiling.h"
#include "server/ServerText.h"
#include "shell/Globals.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ToolSettings.h"
#include "shell/Utilities.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

CDeviceTypeAddDlg::CDeviceTypeAddDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, IDD, wxT("项目需求设备型号"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    auto* grid = new wxFlexGridSizer(2, 10, 10);
    grid->Add(new wxStaticText(this, wxID_ANY, wxT("需求设备型号")), 0, wxALIGN_CENTER_VERTICAL);
    m_modelBox = new wxChoice(this, ID_MODEL, wxDefaultPosition, wxSize(240, -1));
    grid->Add(m_modelBox, 1, wxEXPAND);
    m_customBox = new wxCheckBox(this, ID_CUSTOM, wxT("自定义型号"));
    grid->Add(m_customBox, 0, wxALIGN_CENTER_VERTICAL);
    m_customModel = new wxTextCtrl(this, ID_CUSTOM_MODEL, wxString(), wxDefaultPosition, wxSize(240, -1));
    m_customModel->SetMaxLength(serverpages::kModelChars);
    grid->Add(m_customModel, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, wxT("需求数量")), 0, wxALIGN_CENTER_VERTICAL);
    m_quantity = new wxTextCtrl(this, ID_QUANTITY, wxString(), wxDefaultPosition, wxSize(240, -1));
    m_quantity->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    grid->Add(m_quantity, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    m_add = new COKButton(this, ID_ADD, wxT("添加"), wxDefaultPosition, wxSize(100, 34));
    buttons->Add(m_add, 0, wxALL, 5);
    buttons->Add(new CCancelButton(this, ID_CANCEL, wxT("取消"), wxDefaultPosition, wxSize(100, 34)), 0, wxALL, 5);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 0, wxEXPAND | wxALL, 20);
    main->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(main);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCustom(); }, ID_CUSTOM);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, ID_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (IsModal()) EndModal(wxID_CANCEL);
    }, ID_CANCEL);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        e.Skip();
        OnInitDialog();
    });
}

std::vector<std::u16string> CDeviceTypeAddDlg::ModelList() {
    std::vector<std::u16string> list = serverpages::ReadModelNames((ProgramFolder() + wxT("Config/projectmodels.txt")).utf8_string());
    for (auto& name : serverpages::ExtraModels(ToolSettingsPath().utf8_string())) list.push_back(std::move(name));
    return list;
}

void CDeviceTypeAddDlg::OnInitDialog() {
    if (m_initialised) return;
    m_initialised = true;
    m_customModel->ChangeValue(WxText(m_fields.customModel));
    m_quantity->ChangeValue(wxString::Format(wxT("%ld"), long(m_fields.quantity)));
    m_customBox->SetValue(m_fields.custom);
    OnCustom();
    std::vector<std::u16string> list = ModelList();
    for (const auto& name : list) m_modelBox->Append(WxText(name));
    if (!list.empty()) m_modelBox->SetSelection(serverpages::ModelSelection(list, m_fields.model));
    if (m_editMode) m_add->SetLabel(TranslateText(wxT("ID_TEXT_DEVICE_EDIT"), wxT("修改")));
}

void CDeviceTypeAddDlg::OnCustom() { m_customModel->Enable(m_customBox->GetValue()); }

void CDeviceTypeAddDlg::OnOK() {
    m_fields.model = U16Text(m_modelBox->GetStringSelection());
    m_fields.customModel = U16Text(m_customModel->GetValue());
    m_fields.quantity = serverpages::QuantityOf(U16Text(m_quantity->GetValue()));
    m_fields.custom = m_customBox->GetValue();
    serverpages::KeyText check = serverpages::QuantityCheck(m_fields.quantity);
    if (check.key) {
        ShowMessageBox(TranslateText(wxString::FromUTF8(check.key), wxString::FromUTF8(check.text)));
        return;
    }
    if (IsModal()) EndModal(wxID_OK);
    else SetReturnCode(wxID_OK);
}
