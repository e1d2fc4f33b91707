/*
 * Implements the windows in which a user picks, renames and switches on configuration sets. The
 * selection strip keeps its state in a model, mirrors it in the list and reports a new choice or
 * name to its parent by private message. The switch window builds one row per set, and a row's
 * position is also the number under which its switch is written back. The rename dialog ends with
 * OK only after the name has passed the library's rules, and the strip then hands that name to its
 * model.
 */
#include "pages/libraryui/LibraryDialogs.h"

#include "shell/LanguageXmlInfo.h"
#include "shell/Utilities.h"
#include "shell/widgets/CnLimitEditName.h"
#include "shell/widgets/ModalGrab.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/choice.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// Holds one runner for the whole program; while it is empty, RunRenameDialog shows the real
// dialog.
std::function<bool(wxWindow*, CMultipleConfigurationMnt*, int, wxString&)>& RenameRunner() {
    static std::function<bool(wxWindow*, CMultipleConfigurationMnt*, int, wxString&)> runner;
    return runner;
}

// `name` goes in as the text to start from and is overwritten only on OK, so a cancelled dialog
// leaves it as it was.
bool RunRenameDialog(wxWindow* parent, CMultipleConfigurationMnt* library, int number, wxString& name) {
    if (RenameRunner()) return RenameRunner()(parent, library, number, name);
    CLibRenameDlg dialog(parent, library, number, name);
    if (dialog.ShowModal() != wxID_OK) return false;
    name = dialog.Name();
    return true;
}

// Text height plus 8 pixels, but at least 20: a height of 16 gives 24, a height of 10 gives 20 and
// not 18.
int LineHeight(wxWindow* window) { return std::max(window->GetCharHeight() + 8, 20); }

}  // namespace

// ---------------------------------------------------------------------------
// Selection strip

CLibSelectDlg::CLibSelectDlg(wxWindow* parent, CMultipleConfigurationMnt* library)
    : CHalvorBasePage(parent, kTemplate), m_model(library), m_library(library) {
    m_caption = new wxStaticText(this, kCaption,
                                 TranslateLabel(wxT("ID_TEXT_TEST_AUTO_LIB_SELECT"), wxString(L"选择配置库")));
    m_list = new wxChoice(this, kList);
    m_rename = new CCancelButton(this, kRename, TranslateText(wxT("ID_TEXT_RENAME"), wxString(L"重命名")));
    m_enable = new CCancelButton(this, kEnable, TranslateText(wxT("ID_FRDTEXT_CFGLIB_ENABLE"), wxString(L"使能")));
    ApplyDefaultFont();
    m_list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelectionChanged(); });
    m_rename->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRename(); });
    m_enable->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEnable(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
    // Fill uses the list and the rename button, so both must exist by now.
    Fill();
}

void CLibSelectDlg::SetRenameRunner(std::function<bool(wxWindow*, CMultipleConfigurationMnt*, int, wxString&)> runner) {
    RenameRunner() = std::move(runner);
}

// Rebuilds the list in the order of the model's entries. That order must be kept, because
// OnSelectionChanged passes the list index straight to the model. A negative model selection
// leaves nothing selected after the Clear.
void CLibSelectDlg::Fill() {
    m_model.Fill();
    m_list->Clear();
    for (const auto& entry : m_model.Entries()) m_list->Append(entry.text);
    if (m_model.Selection() >= 0) m_list->SetSelection(m_model.Selection());
    m_rename->Enable(m_model.RenameEnabled());
}

void CLibSelectDlg::OnSelectionChanged() {
    m_model.Select(m_list->GetSelection());
    m_rename->Enable(m_model.RenameEnabled());
    // g_currentConfigIndex is read after the model has taken the selection, so the parent gets the
    // index as it stands after the choice.
    SendPrivateMessage(GetParent(), WM_LIBRARY_SHOW_SET, 0, g_currentConfigIndex);
}

void CLibSelectDlg::OnRename() {
    const int number = m_model.SelectedNumber();
    // The device's current settings are not a stored set, so there is no name to change.
    if (number == kCurrentSettingsIndex) return;
    wxString name = m_list->GetStringSelection();
    if (!RunRenameDialog(this, m_library, number, name)) return;
    if (!m_model.Rename(name)) return;
    // The parent is told only after the list shows the new name; a cancelled dialog or a name the
    // model refuses changes neither.
    Fill();
    SendPrivateMessage(GetParent(), WM_LIBRARY_NAMES_CHANGED, 0, 0);
}

void CLibSelectDlg::OnEnable() {
    wxCommandEvent command(wxEVT_MENU, kLibraryEnableCommand);
    // ProcessEvent runs the parent's handler before it returns, as if its own menu command had
    // been chosen.
    if (GetParent()) GetParent()->GetEventHandler()->ProcessEvent(command);
}

void CLibSelectDlg::RecalcLayout() {
    const wxSize client = GetClientSize();
    const int h = LineHeight(this);
    const int width = std::max(client.x - 8, 1);
    m_caption->SetSize(4, 2, width, h);
    // The list keeps the height the toolkit needs to draw it whole; the buttons
    // take the rest of the strip, up to one and a half lines.
    const int listTop = h + 4;
    const int listHeight = m_list->GetBestSize().y;
    m_list->SetSize(4, listTop, width, listHeight);
    // With lines of 24, a list 26 high and a strip 110 high, the list starts at 28 and 53 pixels
    // remain; the buttons take min(36, 53) = 36 and start at y = 110 - 36 - 1 = 73. They never get
    // lower than one line.
    const int buttonHeight = std::max(h, std::min(h * 3 / 2, client.y - (listTop + listHeight + 2) - 1));
    const int y = client.y - buttonHeight - 1;
    m_enable->SetSize(4, y, width / 2, buttonHeight);
    m_rename->SetSize(4 + width / 2 + 2, y, std::max(width - width / 2 - 2, 1), buttonHeight);
}

// ---------------------------------------------------------------------------
// Enable switches

CLibEnableDlg::CLibEnableDlg(wxWindow* parent, CMultipleConfigurationMnt* library)
    : CHalvorBaseDlg(parent, kTemplate, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE),
      m_library(library) {
    ApplyDefaultFont();
    const int margin = 10;
    // Without a library there are no rows, and the window keeps its small starting size.
    const auto rows = m_library ? libraryrules::EnableRows(*m_library) : std::vector<libraryrules::EnableRow>{};
    int labelWidth = 0, rowHeight = 32;
    // All names are measured before a control is made, so that the switches line up in one column.
    // Names 70 and 90 wide and 16 high give labels of 110 and rows of 32; the switches start at x
    // = 130 and the client area becomes 230 by 74.
    for (const auto& row : rows) {
        const wxSize text = GetTextExtent(row.name);
        labelWidth = std::max(labelWidth, text.x + 20);
        rowHeight = std::max(rowHeight, margin + text.y);
    }
    const int switchWidth = 100;
    int width = 10, height = 10;
    for (size_t j = 0; j < rows.size(); ++j) {
        const int top = int(j) * rowHeight;
        // Each row uses two ids, the even offset for the label and the odd one for the switch: row
        // 3 has 1006 and 1007.
        auto* label = new wxStaticText(this, kFirstRowId + 2 * int(j), rows[j].name, wxPoint(margin, top),
                                       wxSize(labelWidth, rowHeight));
        auto* button = new CCheckButton(this, kFirstRowId + 2 * int(j) + 1,
                                        wxPoint(margin + labelWidth + margin, top), wxSize(switchWidth, rowHeight));
        button->SetCheck(rows[j].on ? 1 : 0);
        m_labels.push_back(label);
        m_switches.push_back(button);
        width = margin + labelWidth + margin + switchWidth;
        height = std::max(height, (int(j) + 1) * rowHeight);
    }
    SetClientSize(width, height + margin);
    KeepInputBesideModalWindows(this);
    Bind(wxEVT_PRIVATE_MESSAGE, &CLibEnableDlg::OnPrivateMessage, this);
    // It hides itself when the user clicks elsewhere.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
        if (!e.GetActive()) Hide();
        e.Skip();
    });
}

void CLibEnableDlg::RefreshSwitches() {
    if (!m_library) return;
    const auto rows = libraryrules::EnableRows(*m_library);
    // The switches are made once, in the constructor, while the rows are read anew; stopping at
    // the shorter of the two keeps the index valid if the number of sets has changed.
    for (size_t i = 0; i < rows.size() && i < m_switches.size(); ++i) m_switches[i]->SetCheck(rows[i].on ? 1 : 0);
}

void CLibEnableDlg::OnSwitch(CCheckButton* button) {
    auto it = std::find(m_switches.begin(), m_switches.end(), button);
    if (it == m_switches.end() || !m_library) return;
    // The switch's place in m_switches serves as the set number, so the vector must stay in row
    // order.
    libraryrules::SetEnabled(*m_library, int(it - m_switches.begin()), button->GetCheck() != 0);
}

void CLibEnableDlg::OnPrivateMessage(CPrivateMessageEvent& e) {
    if (e.GetMessage() != WM_CHECK_BUTTON_CLICK) return e.Skip();
    // The message carries the button's address. OnSwitch compares it with its own switches before
    // using it, so an address it does not know is ignored.
    OnSwitch(reinterpret_cast<CCheckButton*>(e.GetLParam()));
}

// ---------------------------------------------------------------------------
// Rename

CLibRenameDlg::CLibRenameDlg(wxWindow* parent, CMultipleConfigurationMnt* library, int number, const wxString& name)
    : CHalvorBaseDlg(parent, kTemplate, TranslateText(wxT("ID_TEXT_LIB_RENAME"), wxString(L"修改配置名称"))),
      m_library(library),
      m_number(number),
      m_name(name) {
    skin::SetProgramIcon(this);
    m_edit = new CCnLimitEditName(this, kEdit, name, wxPoint(10, 10), wxSize(240, -1));
    m_edit->SetMaxLength(configrecord::kNameBytes);
    // A character can take more than one byte, so the length limit alone would let through a name
    // that is too long in bytes.
    m_edit->SetByteLimit(configrecord::kNameBytes);
    auto* ok = new COKButton(this, wxID_OK, TranslateText(wxT("IDOK"), wxString(L"确定")), wxPoint(90, 50),
                             wxSize(80, 26));
    ApplyDefaultFont();
    SetClientSize(260, 86);
    // OK ends the dialog only with a name that passed the checks.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (TryAccept()) EndModal(wxID_OK);
    });
}

// Checks the normalised text and stores that same text, so Name() can differ from what was typed.
// Until a name passes, m_name keeps the one the dialog was opened with. Without a library only an
// empty name is refused.
bool CLibRenameDlg::TryAccept() {
    const wxString name = libraryrules::NormalizeName(m_edit->GetValue());
    const auto problem = m_library ? libraryrules::CheckName(*m_library, m_number, name)
                                   : (name.empty() ? libraryrules::NameProblem::Empty : libraryrules::NameProblem::None);
    if (problem != libraryrules::NameProblem::None) {
        m_lastMessage = libraryrules::NameProblemText(problem);
        ShowMessageBox(m_lastMessage);
        m_edit->SetFocus();
        return false;
    }
    m_name = name;
    return true;
}
