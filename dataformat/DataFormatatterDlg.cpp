/*
 * Runs the window in which a sequence of data format commands is put together from a folder bar,
 * up to three parameter fields, two on-screen keyboards and a command list. Input of every kind
 * ends in a handler here that passes it to m_model. Changes to the inputs come back through Sync,
 * changes to the list through its Reload. The constructor builds and places the controls.
 * OnInitDialog then loads the sequence and creates the command bar, so m_bar stays null until that
 * load has succeeded.
 */
#include "dataformat/DataFormatatterDlg.h"

#include "dataformat/DataFormatWidgets.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/ui/UiGlobals.h"
#include "shell/widgets/KeyBoardCtrls.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinEnv.h"

#include <wx/display.h>
#include <wx/icon.h>
#include <wx/stattext.h>

#include <algorithm>

CDataFormatatterDlg::CDataFormatatterDlg(wxWindow* parent)
    : CHalvorBaseDlg(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // Dialog units of the template, taken once with the dialog's first font.
    m_unit = ConvertDialogToPixels(wxSize(1000, 1000));
    // The template's size, but never more than the screen shows: the layout
    // stretches the template's places to the window.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // With 1750 pixels per 1000 units the natural width is 741 * 1750 / 1000 = 1296. On a screen
    // 1280 wide the limit is 1216, so the window opens at 1216.
    const wxSize natural = Pixels(wxSize(741, 401));
    SetClientSize(std::min(natural.x, screen.width * 95 / 100), std::min(natural.y, screen.height * 90 / 100));
    const int fieldIds[3] = {kField1Id, kField2Id, kField3Id};
    const int captionIds[3] = {kCaption1Id, kCaption2Id, kCaption3Id};
    for (int i = 0; i < 3; ++i) {
        m_captions[i] = new wxStaticText(this, captionIds[i], wxString(), wxDefaultPosition, wxDefaultSize,
                                         wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        m_fields[i] = new CDataFormatatterEdit(this, fieldIds[i], &m_model, i);
        // The loop index is also the model's row number. Skip lets the text control do its own
        // focus handling as well.
        m_fields[i]->Bind(wxEVT_SET_FOCUS, [this, i](wxFocusEvent& e) {
            OnInputFocus(i);
            e.Skip();
        });
    }
    m_help = new wxStaticText(this, kHelpId, wxT("Rule Help:... "));
    m_ascii = new CAsciiKeyBoardCtrl(this, kAsciiId);
    m_keypad = new CKeyBoardCtrl(this, kKeypadId);
    m_list = new CCmdListBox(this, kListId, &m_model.List());
    m_add = new COKButton(this, kAddId, wxString());
    m_finish = new COKButton(this, wxID_OK, wxString());
    m_up = new CCancelButton(this, kUpId, wxString());
    m_down = new CCancelButton(this, kDownId, wxString());
    m_cancel = new CCancelButton(this, wxID_CANCEL, wxString());
    RecalcLayout();

    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
    Bind(wxEVT_PRIVATE_MESSAGE, [this](CPrivateMessageEvent& e) {
        switch (e.GetMessage()) {
            case WM_COMMAND_BAR_NOTIFY:
                // lParam is the address of the index, so the number is read here, while the
                // message is being handled, and passed on by value.
                if (e.GetWParam() == 1 && e.GetLParam()) OnBarNotify(*reinterpret_cast<const int*>(e.GetLParam()));
                break;
            case WM_CMDLIST_SELECTED: OnCommandSelected(); break;
            case WM_CMDLIST_DELETED: OnCommandDeleted(); break;
            case WM_ASCII_KEY:
                if (const auto* key = reinterpret_cast<const AsciiKeyEntry*>(e.GetLParam())) OnKeyText(key->label);
                break;
            case WM_KEYPAD_KEY:
                // The two keyboards feed the same handler with different members: the ASCII keys
                // send their label, the keypad keys their codeText.
                if (const auto* key = reinterpret_cast<const KeypadKey*>(e.GetLParam())) OnKeyText(key->codeText);
                break;
            default: e.Skip();
        }
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddCommand(); }, kAddId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveUp(); }, kUpId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveDown(); }, kDownId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(wxID_CANCEL); }, wxID_CANCEL);
    // The event is not skipped, so closing the window takes the same path as Cancel.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(wxID_CANCEL); });
}

CDataFormatatterDlg::~CDataFormatatterDlg() { m_model.Clear(); }

bool CDataFormatatterDlg::OnInitDialog() {
    // A repeated init event must not get past this point, or a second bar with its folders would
    // be created.
    if (m_initialised) return true;
    m_initialised = true;
    ApplyLargeFont();
    SetProgramIcon(this);
    const wxImage icon = skin::ResourceBitmap(128);
    if (!m_model.LoadSequence()) {
        // Closed once the modal loop runs; the caller keeps its own sequence.
        CallAfter([this] { End(wxID_CANCEL); });
        return false;
    }
    m_bar = new CFormatCommandBar(this, kBarId);
    m_bar->SetBackgroundColour(wxColour(0xDF, 0xDF, 0xDF));
    m_bar->SetForegroundColour(*wxBLACK);
    if (g_defaultFont.IsOk()) m_bar->SetFont(GetFont());
    SetTitle(TranslateText(wxT("ID_DATAFORMAT_DATA_FORMAT_CAPTION"), wxString()));
    m_cancel->SetLabel(TranslateText(wxT("IDCANCEL"), wxString()));
    m_add->SetLabel(TranslateText(wxT("ID_DATAFORMAT_DATA_FORMAT_ADD"), wxString()));
    m_finish->SetLabel(TranslateText(wxT("ID_DATAFORMAT_DATA_FORMAT_FINISH"), wxString()));
    m_up->SetLabel(TranslateText(wxT("ID_DRIVERLICENSE_UP"), wxT("Up")));
    m_down->SetLabel(TranslateText(wxT("ID_DRIVERLICENSE_DOWN"), wxT("Down")));

    // The catalogue: one folder per group, one item per command.
    m_model.BuildCommandCatalogue();
    // The setter only stores the bitmap, so it is called before the first item is inserted.
    if (icon.IsOk()) m_bar->SetItemImage(wxBitmap(icon.Scale(32, 32, wxIMAGE_QUALITY_HIGH)));
    const auto& groups = FormatCommandGroups();
    for (const FormatCommandGroup& group : groups)
        m_bar->AddFolder(TranslateText(wxString::FromUTF8(group.caption.key), wxString(group.caption.fallback)));
    // A second pass, so that the folder named by groupIndex already exists when an item goes into
    // it.
    for (const FormatCommandGroup& group : groups)
        for (const FormatCommandInfo& info : group.commands) {
            FormatCommandEntry* entry = m_model.FindEntry(wxString::FromUTF8(info.code));
            // Positions in the catalogue count from 1, those in the bar from 0: position 1 is
            // inserted at 0. The entry pointer travels as the item's data and OnBarNotify casts it
            // back, so it must stay valid as long as the bar can be clicked.
            m_bar->InsertItem(entry->groupIndex, entry->position - 1,
                              TranslateText(wxString::FromUTF8(info.caption.key), wxString(info.caption.fallback)),
                              entry);
        }
    m_bar->SetNotifyWindow(this);
    m_bar->SetSelFolder(0);

    m_ascii->InitLayout();
    m_keypad->InitLayout();
    std::map<wxString, int> keypadLabels;
    m_keypad->FillLabelMap(keypadLabels);
    m_model.SetKeypadLabelMap(std::move(keypadLabels));
    m_model.ResetInputs();
    m_list->Reload();
    // The constructor's layout ran without the bar; this one gives it its place.
    RecalcLayout();
    Sync();
    return true;
}

void CDataFormatatterDlg::RecalcLayout() {
    // The template's places, stretched with the window when it is not at the
    // template's size (a screen narrower than the template).
    const wxSize natural = Pixels(wxSize(741, 401));
    const wxSize client = GetClientSize();
    // With a natural width of 1296 and a client width of 1216, fx is about 0.938: a field at unit
    // 684 moves from pixel 1197 to 1123. An empty client area counts as unscaled.
    const double fx = client.x > 0 ? double(client.x) / natural.x : 1.0;
    const double fy = client.y > 0 ? double(client.y) / natural.y : 1.0;
    auto at = [&](wxWindow* w, int x, int y, int width, int height) {
        if (!w) return;
        const wxSize p = Pixels(wxSize(x, y)), s = Pixels(wxSize(width, height));
        w->SetSize(int(p.x * fx), int(p.y * fy), int(s.x * fx), int(s.y * fy));
    };
    at(m_fields[0], 684, 7, 50, 14);
    at(m_captions[0], 421, 7, 254, 17);
    at(m_fields[1], 684, 31, 50, 14);
    at(m_captions[1], 416, 31, 259, 17);
    at(m_fields[2], 684, 55, 50, 14);
    at(m_captions[2], 420, 55, 255, 17);
    at(m_help, 238, 7, 212, 45);
    // Both keyboards take the same rectangle; the model's two flags decide which one is seen.
    at(m_ascii, 233, 79, 501, 185);
    at(m_keypad, 233, 79, 501, 185);
    at(m_list, 233, 268, 441, 107);
    at(m_add, 684, 268, 50, 17);
    at(m_down, 684, 291, 50, 17);
    at(m_up, 684, 314, 50, 17);
    at(m_cancel, 684, 337, 50, 17);
    at(m_finish, 684, 360, 50, 17);
    // 30 percent of the width ends left of the keyboards and the list, which start at 233 of 741
    // units, about 31 percent.
    if (m_bar) m_bar->SetSize(0, 0, client.x * 3 / 10, client.y);
}

wxSize CDataFormatatterDlg::Pixels(const wxSize& units) const {
    // Multiplying before dividing keeps the precision: 50 units at 1750 per 1000 give 87 pixels.
    // The scale from the constructor is used because the font is changed later, which would alter
    // a fresh conversion.
    return wxSize(units.x * m_unit.x / 1000, units.y * m_unit.y / 1000);
}

void CDataFormatatterDlg::Sync() {
    // SetFocus below can re-enter OnInputFocus; the flag makes that call record the row only.
    m_syncing = true;
    for (int i = 0; i < 3; ++i) {
        const FormatterField& f = m_model.Field(i);
        // ChangeValue sends no text event, and equal text is left alone so that the caret stays
        // where it is.
        if (m_fields[i]->GetValue() != f.text) m_fields[i]->ChangeValue(f.text);
        m_fields[i]->Show(f.shown);
        m_captions[i]->SetLabel(f.caption);
        m_captions[i]->Show(f.shown);
    }
    m_help->SetLabel(m_model.HelpText());
    m_help->Show(m_model.HelpShown());
    m_add->SetLabel(m_model.AddCaption());
    m_add->Show(m_model.AddShown());
    m_ascii->Show(m_model.AsciiShown());
    m_keypad->Show(m_model.KeypadShown());
    // Focus comes last, once the controls have been shown or hidden, because a hidden control
    // cannot take it.
    const int focus = m_model.GetFocus();
    if (focus >= 0 && focus < 3 && m_model.Field(focus).shown)
        m_fields[focus]->SetFocus();
    else if (focus == CDataFormatatterModel::kAddButton && m_model.AddShown())
        m_add->SetFocus();
    m_syncing = false;
}

void CDataFormatatterDlg::OnBarNotify(int index) {
    if (!m_bar || m_bar->GetSelFolder() < 0) return;
    const auto& items = m_bar->Items(m_bar->GetSelFolder());
    // The index counts within the open folder, so it is checked against that folder's items only.
    if (index < 0 || size_t(index) >= items.size()) return;
    m_model.StartCommand(static_cast<FormatCommandEntry*>(items[size_t(index)].data));
    Sync();
}

void CDataFormatatterDlg::OnCommandSelected() {
    m_model.OnCommandSelected();
    // When a listed command is being edited, the bar opens the folder that command belongs to.
    if (m_bar && m_model.CurrentEntry() && m_model.GetEditMode()) m_bar->SetSelFolder(m_model.CurrentEntry()->groupIndex);
    Sync();
}

void CDataFormatatterDlg::OnCommandDeleted() {
    // The list has already removed its own item when it reports this, so no Reload follows.
    m_model.OnCommandDeleted();
    Sync();
}

void CDataFormatatterDlg::OnAddCommand() {
    // Text typed last may not have reached the model yet.
    for (int i = 0; i < 3; ++i)
        if (m_model.Field(i).shown) m_model.SetFieldText(i, m_fields[i]->GetValue());
    m_model.OnAddCommand();
    m_list->Reload();
    Sync();
}

void CDataFormatatterDlg::OnMoveUp() {
    // Moving changes the list only. Without a Sync, text being typed in the fields stays as it is.
    m_model.OnMoveUp();
    m_list->Reload();
}

void CDataFormatatterDlg::OnMoveDown() {
    m_model.OnMoveDown();
    m_list->Reload();
}

void CDataFormatatterDlg::OnKeyText(const wxString& keyText) {
    // Typed text goes to the model first; otherwise Sync would overwrite it with the model's older
    // copy.
    for (int i = 0; i < 3; ++i)
        if (m_model.Field(i).shown) m_model.SetFieldText(i, m_fields[i]->GetValue());
    m_model.OnKey(keyText);
    Sync();
    const int focus = m_model.GetFocus();
    // Replacing the text moves the caret, so it is put back at the end for the next key.
    if (focus >= 0 && focus < 3) m_fields[focus]->SetInsertionPointEnd();
}

void CDataFormatatterDlg::OnInputFocus(int row) {
    if (m_syncing) {
        m_model.SetFocusRow(row);
        return;
    }
    m_model.OnInputFocus(row);
    // Only the keyboards are refreshed here. A full Sync would set the focus itself in the middle
    // of a focus change.
    m_ascii->Show(m_model.AsciiShown());
    m_keypad->Show(m_model.KeypadShown());
}

void CDataFormatatterDlg::OnOK() {
    m_model.Finish();
    End(wxID_OK);
}

void CDataFormatatterDlg::End(int result) {
    // EndModal is valid only while a modal loop runs; otherwise just the result is stored and the
    // window stays open.
    if (IsModal())
        EndModal(result);
    else
        SetReturnCode(result);
}
