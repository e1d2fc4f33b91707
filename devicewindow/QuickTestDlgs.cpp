/*
 * Builds three small modal dialogs and carries their answers back to the quick view. Each
 * constructor creates the controls, fits the window and then loads the starting values; accepting
 * copies the controls back and ends the dialog through FinishDialog. The answers travel
 * differently: the automatic test writes into the caller's block, the counted test keeps its own
 * number for the caller to fetch, and the focus dialog updates the shared tool settings besides
 * keeping a result. Cancelling ends the dialog without copying anything.
 */
#include "devicewindow/QuickTestDlgs.h"

#include "pages/library/MultipleConfiguration.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ToolSettings.h"
#include "shell/widgets/RangeEdit.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <functional>

namespace {

// Ends a modal run, or hides a dialog that tests show without one.
void FinishDialog(wxDialog* dialog, int code) {
    // EndModal is valid only while a modal loop runs. Otherwise the code is stored by hand, so
    // GetReturnCode() gives the same answer in both cases.
    if (dialog->IsModal()) {
        dialog->EndModal(code);
    } else {
        dialog->SetReturnCode(code);
        dialog->Hide();
    }
}

wxBoxSizer* OkCancelRow(wxDialog* dialog, std::function<void()> accept) {
    auto* ok = new COKButton(dialog, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")), wxDefaultPosition,
                             wxSize(90, 30));
    auto* cancel = new CCancelButton(dialog, wxID_CANCEL, TranslateText(wxT("IDCANCEL"), wxString(L"取消")),
                                     wxDefaultPosition, wxSize(90, 30));
    // The handlers do not call Skip(), so wxDialog's own handling of wxID_OK and wxID_CANCEL does
    // not run as well. Closing is left to `accept` and FinishDialog, and `accept` must therefore
    // end the dialog itself.
    ok->Bind(wxEVT_BUTTON, [accept](wxCommandEvent&) { accept(); });
    cancel->Bind(wxEVT_BUTTON, [dialog](wxCommandEvent&) { FinishDialog(dialog, wxID_CANCEL); });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(ok, 0, wxRIGHT, 8);
    row->Add(cancel, 0);
    return row;
}

}  // namespace

ToolSettings& QuickToolSettings() {
    // The active table is looked up on each call, so a reference should not be kept across a
    // change of table. Values written to the fallback stay there and are not carried into a table
    // that becomes active later.
    if (CLanguageXmlInfo* table = CLanguageXmlInfo::Active()) return table->m_toolSettings;
    static ToolSettings fallback;
    return fallback;
}

// `library` is read during construction and not kept, whereas `parameters` is kept and written by
// Accept(). It must not be null and must outlive the dialog.
CTestAutoDlg::CTestAutoDlg(wxWindow* parent, const CMultipleConfigurationMnt* library, AutoTestParameters* parameters)
    : CHalvorBaseDlg(parent, kTemplate, TranslateText(wxT("ID_TEXT_MENU_TEST_AUTO"), wxString(L"自动测试")),
                     wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_parameters(parameters) {
    skin::SetProgramIcon(this);
    std::vector<wxString> names;
    if (library) {
        CMultipleConfigurationMnt::ItemArray items;
        library->CollectNameItems(items);
        for (const CCmdNameXmlInfo* item : items) names.push_back(item->m_currentValue);
    }
    // Without a library the flag is passed as true and the name list is empty, so the choices are
    // still built by the same rule.
    m_choices = AutoTestChoices(!library || library->CurrentSettingsFlag(), names);

    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->Add(new wxStaticText(this, ID_LIBRARY_CAPTION,
                               TranslateLabel(wxT("ID_TEXT_TEST_AUTO_LIB_SELECT"), wxString(L"选择配置库"))),
              0, wxALIGN_CENTER_VERTICAL);
    m_list = new wxChoice(this, ID_LIBRARY);
    grid->Add(m_list, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, ID_INTERVAL_CAPTION,
                               TranslateLabel(wxT("ID_TEXT_TEST_AUTO_INTERVAL"), wxString(L"触发间隔(ms)"))),
              0, wxALIGN_CENTER_VERTICAL);
    m_interval = new CRangeEdit(this, ID_INTERVAL);
    grid->Add(m_interval, 1, wxEXPAND);
    grid->AddGrowableCol(1);
    m_trigger = new wxCheckBox(this, ID_AUTO_TRIGGER, TranslateText(wxT("ID_TEXT_AUTO_TEST_TRIGGER"), wxString(L"自动触发")));
    m_save = new wxCheckBox(this, ID_SAVE_FAILED, TranslateText(wxT("ID_TEXT_AUTO_TEST_SAVE"), wxString(L"保存失败图像")));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 12);
    column->Add(m_trigger, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    column->Add(m_save, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    column->Add(OkCancelRow(this, [this] { Accept(); }), 0, wxEXPAND | wxALL, 12);
    // Filled before the fit, so the list is as wide as its longest entry.
    for (const AutoTestChoice& c : m_choices) m_list->Append(c.text);
    SetSizerAndFit(column);

    // List rows and m_choices share one order, so an index into one is valid in the other.
    // Accept() relies on this, and sorting the list control would break it.
    m_list->SetSelection(AutoTestChoiceIndex(m_choices, m_parameters->configChoice));
    m_interval->SetRange(0, 30000);
    m_interval->ChangeValue(wxString::Format(wxT("%d"), m_parameters->intervalMs));
    m_trigger->SetValue(m_parameters->autoTrigger != 0);
    m_save->SetValue(m_parameters->saveFailedImages != 0);
}

void CTestAutoDlg::Accept() {
    const int selected = m_list->GetSelection();
    // With no row selected GetSelection() is -1, and the earlier configChoice stays. Otherwise the
    // stored value is the row's data, not its position: row 2 stores m_choices[2].data.
    if (selected >= 0 && size_t(selected) < m_choices.size()) m_parameters->configChoice = m_choices[size_t(selected)].data;
    m_parameters->autoTrigger = m_trigger->GetValue() ? 1 : 0;
    m_parameters->saveFailedImages = m_save->GetValue() ? 1 : 0;
    m_parameters->intervalMs = DecimalOrZero(m_interval->GetValue());
    FinishDialog(this, wxID_OK);
}

// Works on a copy of the count. The caller reads Count() after the run, and after a cancel it
// still holds the number passed in.
CTestAutoExDlg::CTestAutoExDlg(wxWindow* parent, int32_t count)
    : CHalvorBaseDlg(parent, kTemplate, TranslateText(wxT("ID_TEXT_TEST_CFG"), wxString(L"参数设置")), wxDefaultPosition,
                     wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_count(count) {
    skin::SetProgramIcon(this);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, ID_COUNT_CAPTION, TranslateLabel(wxT("ID_TEST_NEW1"), wxString(L"次数"))), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_box = new CRangeEdit(this, ID_COUNT, wxDefaultPosition, wxSize(160, -1));
    row->Add(m_box, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND | wxALL, 12);
    column->Add(OkCancelRow(this, [this] { Accept(); }), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(column);
    m_box->SetRange(0, 1000000);
    m_box->ChangeValue(wxString::Format(wxT("%d"), m_count));
}

void CTestAutoExDlg::Accept() {
    m_count = DecimalOrZero(m_box->GetValue());
    FinishDialog(this, wxID_OK);
}

CDeviceFocusCfgDlg::CDeviceFocusCfgDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, kTemplate, TranslateText(wxT("ID_FOCUS_SETTINGS"), wxString(L"对焦设置")),
                     wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    skin::SetProgramIcon(this);
    m_alternate = new wxCheckBox(this, ID_ALTERNATE, TranslateText(wxT("ID_FOCUS_ALTER"), wxString(L"对焦交替")));
    auto* automatic = new COKButton(this, ID_AUTO, TranslateText(wxT("ID_TEXT_MENU_FOCUS_AUTO"), wxString(L"自动对焦")),
                                    wxDefaultPosition, wxSize(110, 30));
    auto* point = new COKButton(this, ID_POINT, TranslateText(wxT("ID_TEXT_MENU_FOCUS_POINT"), wxString(L"点对焦")),
                                wxDefaultPosition, wxSize(110, 30));
    // Both as wide as the wider label needs, never narrower than the form's 110.
    const int width = std::max({110, automatic->GetBestSize().x, point->GetBestSize().x});
    // The sizer lays the buttons out by their minimum size, so this has to happen before
    // SetSizerAndFit. Best widths of 96 and 134 make both buttons 134 wide; 80 and 96 leave both
    // at 110.
    for (wxWindow* button : {static_cast<wxWindow*>(automatic), static_cast<wxWindow*>(point)})
        button->SetMinSize(wxSize(width, 30));
    automatic->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(0); });
    point->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(1); });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(automatic, 0, wxRIGHT, 8);
    row->Add(point, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_alternate, 0, wxALL, 12);
    column->Add(row, 0, wxALL, 12);
    SetSizerAndFit(column);
    m_alternate->SetValue(QuickToolSettings().focus != 0);
    // Bound after the base's key handling, so this one sees the keys first.
    Bind(wxEVT_CHAR_HOOK, &CDeviceFocusCfgDlg::OnCharHookKeys, this);
}

// The result and the setting are in place before the dialog ends, so a caller returning from
// ShowModal() sees both. Result() starts at 0, which is also the value for automatic focus, so the
// return code must be checked first to tell that choice from a cancel.
void CDeviceFocusCfgDlg::Choose(int result) {
    m_result = result;
    ToolSettings& settings = QuickToolSettings();
    settings.focus = m_alternate->GetValue() ? 1 : 0;
    SaveToolSettings(settings);
    FinishDialog(this, wxID_OK);
}

// The key hook runs before the focused control gets the key, so Enter means automatic focus even
// while the other button has the focus. Handled keys are not skipped and go no further; the rest
// are skipped so that the base class and the controls still receive them.
void CDeviceFocusCfgDlg::OnCharHookKeys(wxKeyEvent& e) {
    switch (e.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // The standard default action: automatic focus, the check box not stored.
        m_result = 0;
        FinishDialog(this, wxID_OK);
        return;
    case WXK_ESCAPE:
        FinishDialog(this, wxID_CANCEL);
        return;
    default:
        e.Skip();
    }
}
