/*
 * Compares the device's settings with their defaults in a virtual list, and embeds that list with
 * its filter boxes in a settings row. The two show boxes choose what BuildCompareRows returns; the
 * list keeps those rows beside a parallel vector of ticks and answers the control's queries for
 * text, colour and check state from the two. The set-to-default button passes the ticked rows'
 * items to RestoreDiffering and then rebuilds the list. The functions that place the check boxes
 * and stretch a dialog down the page are free functions, because the XML comparison uses them too.
 */
#include "controls/CompareDefaultControl.h"

#include "connection/SaveCfg.h"
#include "controls/ButtonControls.h"
#include "description/CmdNameXmlInfo.h"
#include "pages/ui/RowHost.h"
#include "shell/LanguageXmlInfo.h"
#include "shell/LayoutMetrics.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/checkbox.h>
#include <wx/settings.h>

#include <algorithm>
#include <new>

namespace {

// Red is taken from bits 16 to 23 and blue from the lowest byte, so 0xFF8000 becomes (255, 128,
// 0). A Win32 COLORREF has the opposite byte order and must not be passed in.
wxColour FromColorRef(std::uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

// ---- the list

CCompareList::CCompareList(wxWindow* parent, wxWindowID id, const wxString& valueCaption)
    : CCellColourList(parent, id, wxLC_HRULES | wxLC_VRULES) {
    EnableCheckBoxes(true);
    // The order fixes the column numbers that OnGetItemText and OnGetItemColumnAttr test. Column 0
    // carries the check box and gets an empty text.
    const wxString captions[] = {
        TranslateText(wxT("ID_CMP_ALL"), wxString(L"全部")), TranslateText(wxT("ID_CMP_CMD"), wxString(L"命令")),
        valueCaption.empty() ? TranslateText(wxT("ID_CMP_DEFAULT"), wxString(L"默认")) : valueCaption,
        TranslateText(wxT("ID_CMP_CURRENT"), wxString(L"当前"))};
    const int widths[] = {100, 300, 120, 120};
    for (int i = 0; i < 4; ++i) AppendColumn(captions[i], wxLIST_FORMAT_LEFT, widths[i]);
    m_differ.SetBackgroundColour(FromColorRef(kCompareDifferColour));
    m_differ.SetTextColour(*wxBLACK);
    m_match.SetBackgroundColour(FromColorRef(kCompareMatchColour));
    m_match.SetTextColour(*wxBLACK);
    // A virtual list stores no check state of its own. These events record the user's click in
    // m_ticked, and OnGetItemIsChecked reads it back when the row is painted.
    Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& e) { SetTicked(static_cast<size_t>(e.GetIndex()), true); });
    Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& e) { SetTicked(static_cast<size_t>(e.GetIndex()), false); });
}

// Ticks are not carried over: each refill sets them all to `tickAll`. m_rows and m_ticked must
// keep the same length, since TickedItems indexes both with one counter.
void CCompareList::SetRows(std::vector<CompareRow> rows, bool tickAll) {
    Freeze();
    m_rows = std::move(rows);
    m_ticked.assign(m_rows.size(), tickAll);
    // The count is set after both vectors are filled, so a query for a new row finds its data.
    // Refresh is still needed when the count stays the same but the contents change.
    SetItemCount(static_cast<long>(m_rows.size()));
    Refresh();
    Thaw();
}

void CCompareList::TickAll(bool ticked) {
    m_ticked.assign(m_rows.size(), ticked);
    Refresh();
}

// An event index of -1 turns into a huge size_t in the cast and is dropped by this range check.
void CCompareList::SetTicked(size_t row, bool ticked) {
    if (row >= m_ticked.size()) return;
    m_ticked[row] = ticked;
    RefreshItem(static_cast<long>(row));
}

// Returns the item pointers held in the rows, in list order. Collect them before SetRows replaces
// the rows they come from.
std::vector<CCmdNameXmlInfo*> CCompareList::TickedItems() const {
    std::vector<CCmdNameXmlInfo*> items;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_ticked[i]) items.push_back(m_rows[i].item);
    return items;
}

wxString CCompareList::OnGetItemText(long item, long column) const {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size()) return wxString();
    const CompareRow& row = m_rows[static_cast<size_t>(item)];
    switch (column) {
        case 1: return row.command;
        case 2: return row.defaultText;
        case 3: return row.currentText;
        default: return wxString();
    }
}

// The control does not take over the returned pointer, so handing out the address of a member is
// fine. The attributes are mutable because this const method has to return them as non-const.
wxItemAttr* CCompareList::OnGetItemColumnAttr(long item, long column) const {
    if (column < 2 || item < 0 || static_cast<size_t>(item) >= m_rows.size()) return nullptr;
    return m_rows[static_cast<size_t>(item)].differs ? &m_differ : &m_match;
}

// ---- the page

CCompareDefaultDlg::CCompareDefaultDlg(wxWindow* parent, CCmdNameXmlInfo* item)
    : CHalvorBasePage(parent, wxID_ANY), m_item(item) {
    m_showMatched = new wxCheckBox(this, kShowMatchedId,
                                   TranslateText(wxT("ID_CMP_SHOWMATCHED"), wxString(L"显示匹配设置")));
    m_showDiffering = new wxCheckBox(this, kShowDifferingId,
                                     TranslateText(wxT("ID_CMP_SHOWUNMATCHED"), wxString(L"显示不匹配设置")));
    m_selectAll = new wxCheckBox(this, kSelectAllId, TranslateText(wxT("ID_CMP_ALLSELECT"), wxString(L"全选")));
    m_clone = new CCancelButton(this, kCloneId, TranslateText(wxT("ID_CMP_CLONE"), wxT("Clone")));
    m_list = new CCompareList(this, kListId);
    m_showMatched->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowChanged(); });
    m_showDiffering->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowChanged(); });
    m_selectAll->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSelectAll(); });
    m_clone->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetToDefault(); });
    // Bound after the controls exist, because RecalcLayout dereferences all five. Skip lets the
    // event go on to other handlers.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout();
        e.Skip();
    });
}

// With width 400 and y 2, a is 104 and the places are 2, 106 and 210. If the second caption needs
// 130, that box ends at 236 and the third moves to 238; its end at 342 passes the limit of 318, so
// it goes to x 2 on the line at 28, and the result is 52.
int PlaceCompareCheckBoxes(wxCheckBox* const (&boxes)[3], int width, int y) {
    const int a = (width - 88) / 3;
    const int shares[3] = {a - 2, a, a}, places[3] = {2, a + 2, 2 * a + 2};
    // The first line ends where the set-to-default button begins; a box that
    // would run into it, or past the dialog's edge, starts the next line.
    int line = y, next = 0;
    for (int i = 0; i < 3; ++i) {
        const int best = boxes[i]->GetBestSize().x;
        int x = line == y ? std::max(places[i], next) : next;
        int w = line == y ? std::max(shares[i], best) : best;
        // The first box stays on the first line however narrow the dialog is. Lines below have no
        // button beside them, so they may run to 2 pixels from the right edge.
        if (i > 0 && x + w > (line == y ? width - 82 : width - 2)) {
            line += 26;
            x = 2;
            w = best;
        }
        boxes[i]->SetSize(x, line, std::max(w, 0), 24);
        next = x + w + 2;
    }
    return line + 24;
}

// A box alone on the first line starts at 2 and must end by width - 82, which takes its width plus
// 84; 88 leaves 4 to spare. For a widest caption of 150 the result is 238. Boxes that do not fit
// beside it wrap, so only the widest one counts.
int CompareCheckBoxesWidth(wxCheckBox* const (&boxes)[3]) {
    int widest = 0;
    for (wxCheckBox* box : boxes) widest = std::max(widest, box->GetBestSize().x);
    return widest + 88;
}

void CCompareDefaultDlg::RecalcLayout() {
    const wxSize client = GetClientSize();
    const int boxesBottom = PlaceCompareCheckBoxes({m_showMatched, m_showDiffering, m_selectAll}, client.x, 2);
    m_clone->SetSize(client.x - 80, 2, 78, 24);
    // The list takes what is left under the last line of boxes. The clamps matter because
    // wxWidgets reads a size of -1 as a default, not as nothing.
    m_list->SetSize(2, boxesBottom + 2, std::max(client.x - 4, 0), std::max(client.y - boxesBottom - 4, 0));
}

int CCompareDefaultDlg::NeededWidth() const {
    return CompareCheckBoxesWidth({m_showMatched, m_showDiffering, m_selectAll});
}

// Computes the rows on the calling thread, without the wait dialog that OnShowChanged uses.
void CCompareDefaultDlg::Fill(bool showDiffering, bool showMatching) {
    m_list->SetRows(BuildCompareRows(m_item, showDiffering, showMatching), m_selectAll->GetValue());
}

void CCompareDefaultDlg::OnShowChanged() {
    const bool differing = m_showDiffering->GetValue(), matching = m_showMatched->GetValue();
    // The rows are computed on the wait dialog's thread, the list filled here.
    std::vector<CompareRow> rows;
    CCmdNameXmlInfo* item = m_item;
    // The box states are read beforehand and captured by value, so the task touches no window.
    // `rows` is captured by reference and moved from right afterwards, which relies on
    // RunInWaitDialog returning only once the task has ended.
    RunInWaitDialog(this, nullptr, [&rows, item, differing, matching] {
        rows = BuildCompareRows(item, differing, matching);
        return true;
    });
    m_list->SetRows(std::move(rows), m_selectAll->GetValue());
}

void CCompareDefaultDlg::OnSelectAll() { m_list->TickAll(m_selectAll->GetValue()); }

// The list has to be rebuilt afterwards because its rows are a snapshot of texts and differences.
// The rebuild also resets the ticks to the state of the select-all box.
void CCompareDefaultDlg::OnSetToDefault() {
    RestoreDiffering(m_list->TickedItems());
    Fill(m_showDiffering->GetValue(), m_showMatched->GetValue());
}

// ---- the row

CCompareDefaultControl::CCompareDefaultControl() {
    SetRowHeight(ScaleToScreen(100));
    SetValueWidth(ScaleToScreen(400));
}

CControlBase* CCompareDefaultControl::CreateInstance() { return new (std::nothrow) CCompareDefaultControl; }

// Fails before any window is made when the row has no item or page. The page, as parent window,
// destroys the dialog, so the row keeps only a weak reference that turns null by itself.
bool CCompareDefaultControl::Create() {
    if (!GetItem() || !GetPage()) return false;
    auto* dialog = new CCompareDefaultDlg(GetPage(), GetItem());
    dialog->Show();
    m_dialog = dialog;
    SetValueWindow(dialog);
    return true;
}

void LayoutDialogToPageBottom(CControlBase& row, wxWindow* dialog, const RowRect& rect, int indent) {
    wxWindow* page = row.GetPage();
    if (!page) return;
    RowRect client{0, 0, page->GetClientSize().x, page->GetClientSize().y};
    // The rows of a plain group live in a panel of the group's height within the page.
    if (auto* host = dynamic_cast<IRowHost*>(page)) {
        // A negative answer means there is no page bottom to use, and the parent's own client
        // height stays in force.
        if (const int bottom = host->ReachPageBottom(); bottom >= 0) client.bottom = bottom;
    }
    RowRect box = row.GetRowRect();
    // An empty rectangle leaves the row's left edge as it is and uses the parent's full client
    // width.
    if (!rect.IsEmpty()) {
        client.left = rect.left;
        client.right = rect.right;
        box.left = rect.left;
        row.SetRowRect(box);
    }
    CControlBase::PlaceWindow(dialog, {box.left + indent, box.top + row.GetRowPosition(),
                                       client.right - client.left - indent,
                                       client.bottom - client.top - row.GetRowPosition()});
}

void CCompareDefaultControl::Layout(const RowRect& rect) { LayoutDialogToPageBottom(*this, m_dialog.get(), rect, 0); }

int CCompareDefaultControl::GetValueWidth() const {
    // Before Create, or once the dialog is destroyed, the weak reference is null and the plain row
    // width counts.
    return std::max(CControlBase::GetValueWidth(), m_dialog ? m_dialog->NeededWidth() : 0);
}
