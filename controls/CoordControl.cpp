#include "controls/CoordControl.h"

#include "controls/RowOperations.h"
#include "description/CmdNameXmlInfo.h"
#include "description/DeviceCmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/RangeEdit.h"

#include <wx/stattext.h>

#include <climits>
#include <new>

namespace {

enum { kIdFirstCaption = 1417, kIdFirst = 1416, kIdFirstRange = 1418, kIdSecondCaption = 1422, kIdSecond = 1420,
       kIdSecondRange = 1424 };

}  // namespace

CCoordDlg::CCoordDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item)
    : CHalvorBasePage(parent, id), m_item(item), m_captionWidth(g_labelColumnWidth) {
    const wxString caption = m_item ? m_item->GetCaption() : wxString();
    m_captions[0] = new wxStaticText(this, kIdFirstCaption, wxString::Format(wxT("%s X:"), caption));
    m_edits[0] = new CRangeEdit(this, kIdFirst);
    m_ranges[0] = new wxStaticText(this, kIdFirstRange, wxString());
    m_captions[1] = new wxStaticText(this, kIdSecondCaption, wxString::Format(wxT("%s Y:"), caption));
    m_edits[1] = new CRangeEdit(this, kIdSecond);
    m_ranges[1] = new wxStaticText(this, kIdSecondRange, wxString());
    ApplyDefaultFont();
    if (m_item) m_range = ParseCoordRanges(RawRangeText(*m_item));
    const std::optional<CoordRange>* ranges[2] = {&m_range.first, &m_range.second};
    for (int i = 0; i < 2; ++i) {
        // A range we could not read limits nothing (0-0 would force every value to 0).
        if (*ranges[i]) m_edits[i]->SetRange((*ranges[i])->minimum, (*ranges[i])->maximum);
        else m_edits[i]->SetRange(0, INT_MAX);
        const CoordRange shown = ranges[i]->value_or(CoordRange{});
        m_ranges[i]->SetLabel(
            wxString::Format(wxT("%s: %d-%d"), TranslateText(wxT("ID_RANGE"), wxT("Range")), shown.minimum, shown.maximum));
        CRangeEdit* edit = m_edits[i];
        // Bound after the edit's own handler, so it runs first: settle the edit, then compose.
        edit->Bind(wxEVT_KILL_FOCUS, [this, edit](wxFocusEvent& e) {
            e.Skip();
            if (edit->IsBeingDeleted()) return;
            edit->CommitNow();
            OnEditKillFocus();
        });
    }
    ShowValue(2);
}

void CCoordDlg::ShowValue(int kind) {
    if (!m_item) return;
    int first = 0, second = 0;
    if (ParseCoordValue(m_item->GetValueByKind(kind), first, second)) {
        const int numbers[2] = {first, second};
        for (int i = 0; i < 2; ++i) {
            m_shown[i] = wxString::Format(wxT("%d"), numbers[i]);
            m_edits[i]->ChangeValue(m_shown[i]);
            m_edits[i]->Model().text = m_shown[i];
            m_edits[i]->Model().stored = numbers[i];
        }
    }
    m_item->RefreshChangedMark();
}

void CCoordDlg::OnEditKillFocus() {
    if (!m_item) return;
    wxString texts[2] = {m_edits[0]->GetValue(), m_edits[1]->GetValue()};
    const bool typed = texts[0] != m_shown[0] || texts[1] != m_shown[1];
    const std::optional<wxString> value = CoordValueToWrite(m_range, texts, m_item->m_currentValue, typed);
    for (int i = 0; i < 2; ++i) {
        if (m_edits[i]->GetValue() == texts[i]) continue;
        m_edits[i]->ChangeValue(texts[i]);
        m_edits[i]->Model().text = texts[i];
        m_edits[i]->SelectAll();
        m_edits[i]->DiscardEdits();
    }
    if (value) m_item->SetValue(*value, &*value);
}

void CCoordDlg::RecalcLayout() {
    if (!m_edits[0]) return;
    const wxSize client = GetClientSize();
    const int a = m_captionWidth, half = client.y / 2 - 6, editWidth = ScaleToScreen(120);
    const int editX = a + 10, rangeX = editX + editWidth + 10;
    const int tops[2] = {2, client.y / 2};
    const int heights[2] = {half, client.y - 2 - client.y / 2};
    for (int i = 0; i < 2; ++i) {
        m_captions[i]->SetSize(0, tops[i], a, heights[i]);
        m_edits[i]->SetSize(editX, tops[i], editWidth, heights[i]);
        m_ranges[i]->SetSize(rangeX, tops[i], std::max(client.x - 10 - rangeX, 0), heights[i]);
    }
}

// ---- row ----

CControlBase* CCoordControl::CreateInstance() { return new (std::nothrow) CCoordControl; }

CCoordControl::CCoordControl() {
    SetRowHeight(ScaleToScreen(60));
    SetLabelWidth(g_labelColumnWidth);
}

CCoordControl::~CCoordControl() { DestroyWindow(m_dialog.get()); }

bool CCoordControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CCoordDlg(GetPage(), AllocateWindowId(), item);
    dialog->SetCaptionWidth(GetLabelWidth());
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    return true;
}

void CCoordControl::ShowValue(int kind) {
    if (m_dialog) m_dialog->ShowValue(kind);
    SetChangedMark(false);
}

void CCoordControl::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    if (m_dialog) m_dialog->SetCaptionWidth(width);
}

void CCoordControl::Layout(const RowRect& rect) { LayoutEmbeddedDialog(*this, m_dialog.get(), rect); }
