#include "controls/IVDCodeControl.h"

#include "controls/RowOperations.h"
#include "controls/model/IVDCodeValue.h"
#include "description/CmdNameXmlInfo.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/RangeEdit.h"

#include <wx/choice.h>
#include <wx/stattext.h>

#include <new>

namespace {

enum { kIvdModeCaption = 1226, kIvdMode = 1901, kIvdFirstCaption = 1227, kIvdFirst = 1102, kIvdSecondCaption = 1228,
       kIvdSecond = 1213, kIvdThirdCaption = 1229, kIvdThird = 1230 };

}  // namespace

// ---- editor ----

CIVDCodeDlg::CIVDCodeDlg(wxWindow* parent, int id, CCmdNameXmlInfo* item)
    : CHalvorBasePage(parent, id), m_item(item), m_labelWidth(g_labelColumnWidth), m_valueWidth(g_valueWidth),
      m_rowHeight(g_rowHeight) {
    struct Caption { int id; const wchar_t *key, *text; } captions[] = {
        {kIvdModeCaption, L"ID_IVDCODE_1", L"模式"},
        {kIvdFirstCaption, L"ID_IVDCODE_4", L"长度1"},
        {kIvdSecondCaption, L"ID_IVDCODE_5", L"长度2"},
        {kIvdThirdCaption, L"ID_IVDCODE_6", L"长度3"},
    };
    for (int i = 0; i < 4; ++i)
        m_captions[i] = new wxStaticText(this, captions[i].id, TranslateLabel(captions[i].key, captions[i].text));
    m_mode = new wxChoice(this, kIvdMode);
    m_mode->Append(TranslateText(wxT("ID_IVDCODE_2"), L"单选"), reinterpret_cast<void*>(0));
    m_mode->Append(TranslateText(wxT("ID_IVDCODE_3"), L"复选"), reinterpret_cast<void*>(1));
    m_mode->SetSelection(0);
    m_mode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { CommitValue(); });
    const int ids[3] = {kIvdFirst, kIvdSecond, kIvdThird};
    for (int i = 0; i < 3; ++i) {
        CRangeEdit* edit = new CRangeEdit(this, ids[i]);
        m_lengths[i] = edit;
        // The edit settles its own text first (bound earlier, so it runs later):
        // let it, then compose.
        edit->Bind(wxEVT_KILL_FOCUS, [this, edit](wxFocusEvent& e) {
            e.Skip();
            if (edit->IsBeingDeleted()) return;
            edit->CommitNow();
            CommitValue();
        });
    }
    ApplyDefaultFont();
    if (m_item) {
        ParseRanges(m_item->m_range);
        ShowValue(2);
    }
    m_initialising = false;
}

void CIVDCodeDlg::ParseRanges(const wxString& rangeText) {
    const std::vector<IvdLengthRange> ranges = ParseIvdRanges(rangeText);
    for (size_t i = 0; i < ranges.size() && i < 3; ++i) m_lengths[i]->SetRange(ranges[i].minimum, ranges[i].maximum);
}

void CIVDCodeDlg::ShowValue(int kind) {
    if (!m_item) return;
    const std::optional<IvdShown> shown = ReadIvdValue(m_item->GetValueByKind(kind));
    if (!shown) return;
    if (shown->mode >= 0 && shown->mode < static_cast<long>(m_mode->GetCount()))
        m_mode->SetSelection(static_cast<int>(shown->mode));
    for (int i = 0; i < 3; ++i) {
        m_lengths[i]->ChangeValue(shown->lengths[i]);
        m_lengths[i]->Model().text = shown->lengths[i];
        m_lengths[i]->Model().stored = static_cast<int>(RangeTextNumber(shown->lengths[i]));
    }
    m_item->RefreshChangedMark();
}

void CIVDCodeDlg::CommitValue() {
    if (!m_item || m_initialising) return;
    const int selection = m_mode->GetSelection();
    const int mode = selection == wxNOT_FOUND
                         ? -1
                         : static_cast<int>(reinterpret_cast<wxIntPtr>(m_mode->GetClientData(selection)));
    const wxString value = ComposeIvdValue(mode, m_lengths[0]->GetValue(), m_lengths[1]->GetValue(),
                                           m_lengths[2]->GetValue());
    if (value != m_item->m_currentValue) m_item->SetValue(value, &value);
}

void CIVDCodeDlg::RecalcLayout() {
    if (!m_captions[0]) return;
    const int x = 0, v = x + m_labelWidth + 10;
    int y = 0;
    m_captions[0]->SetSize(x, y, m_labelWidth, m_rowHeight);
    m_mode->SetSize(v, y, m_valueWidth, m_rowHeight);
    for (int i = 0; i < 3; ++i) {
        y += m_rowHeight + 12;
        m_captions[i + 1]->SetSize(x, y, m_labelWidth, m_rowHeight);
        m_lengths[i]->SetSize(v, y, m_valueWidth, m_rowHeight);
    }
}

// ---- row ----

CControlBase* CIVDCodeControl::CreateInstance() { return new (std::nothrow) CIVDCodeControl; }

CIVDCodeControl::CIVDCodeControl() {
    SetLabelWidth(g_labelColumnWidth);
    SetRowHeight(ScaleToScreen(60));
}

CIVDCodeControl::~CIVDCodeControl() { DestroyWindow(m_dialog.get()); }

bool CIVDCodeControl::Create() {
    CCmdNameXmlInfo* item = GetItem();
    if (!item || !GetPage()) return false;
    auto* dialog = new CIVDCodeDlg(GetPage(), AllocateWindowId(), item);
    dialog->SetLabelColumnWidth(GetLabelWidth());
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    SetRowHeight(4 * dialog->GetRowHeight() + 36);
    return true;
}

void CIVDCodeControl::ShowValue(int kind) {
    if (m_dialog) m_dialog->ShowValue(kind);
    SetChangedMark(false);
}

void CIVDCodeControl::SetLabelWidth(int width) {
    CControlBase::SetLabelWidth(width);
    if (m_dialog) m_dialog->SetLabelColumnWidth(width);
}

void CIVDCodeControl::Layout(const RowRect& rect) { LayoutEmbeddedDialog(*this, m_dialog.get(), rect); }
