#include "imaging/ui/ImageBarcodeSettingsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/sizer.h>

#include "imaging/ImageRegions.h"
#include "shell/LanguageXmlInfo.h"

CImageBarcodeSettingsDlg::CImageBarcodeSettingsDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, kTemplate, TranslateText(wxT("ID_TEXT_Custom"), wxString(L"自定义"))) {
    SetBackgroundColour(wxColour(240, 240, 240));
    m_list = new wxCheckListBox(this, ID_LIST, wxDefaultPosition, wxSize(240, 220));
    m_all = new wxCheckBox(this, ID_ALL, TranslateText(wxT("ID_CMP_ALLSELECT"), wxString(L"全选")));
    auto* ok = new wxButton(this, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")));
    auto* cancel = new wxButton(this, wxID_CANCEL, TranslateText(wxT("IDCANCEL"), wxString(L"取消")));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_all, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(cancel, 0, wxALL, 4);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_list, 1, wxEXPAND | wxALL, 6);
    column->Add(buttons, 0, wxEXPAND | wxALL, 2);
    SetSizerAndFit(column);
    ApplyLargeFont();
    ApplyDefaultFont();
    m_list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& e) {
        const int i = e.GetInt();
        CheckChanged(i, m_list->IsChecked(unsigned(i)));
    });
    m_all->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { SelectAllClicked(e.IsChecked()); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Accept();
        EndModal(wxID_OK);
    });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        UpdateCheckStates();
        e.Skip();
    });
}

void CImageBarcodeSettingsDlg::UpdateCheckStates() {
    m_list->Clear();
    for (size_t i = 0; i < m_names.size(); ++i) {
        m_list->Append(m_names[i]);
        m_list->Check(unsigned(i), i < m_states.size() && m_states[i] != 0);
    }
    std::vector<uint32_t> states(m_names.size());
    for (size_t i = 0; i < states.size(); ++i) states[i] = m_list->IsChecked(unsigned(i)) ? 1 : 0;
    m_all->SetValue(AllLabelsChecked(states));
}

void CImageBarcodeSettingsDlg::CheckChanged(int index, bool checked) {
    if (index < 0 || unsigned(index) >= m_list->GetCount()) return;
    m_list->Check(unsigned(index), checked);
    std::vector<uint32_t> states(m_list->GetCount());
    for (size_t i = 0; i < states.size(); ++i) states[i] = m_list->IsChecked(unsigned(i)) ? 1 : 0;
    const int selected = m_list->GetSelection() == wxNOT_FOUND ? index : m_list->GetSelection();
    const bool all = AfterLabelCheckChange(states, selected);
    for (size_t i = 0; i < states.size(); ++i) m_list->Check(unsigned(i), states[i] != 0);
    m_all->SetValue(all);
}

void CImageBarcodeSettingsDlg::SelectAllClicked(bool checked) {
    m_all->SetValue(checked);
    for (unsigned i = 0; i < m_list->GetCount(); ++i) m_list->Check(i, checked);
}

void CImageBarcodeSettingsDlg::Accept() {
    m_states.clear();
    for (unsigned i = 0; i < m_list->GetCount(); ++i) m_states.push_back(m_list->IsChecked(i) ? 1 : 0);
}
