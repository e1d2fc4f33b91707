// Pages shown in a pop-up window of their own (the settings of a code tile): the
// rows a user edits on them are edited as the pane's pages' rows are, one of each
// kind, through the display. The pop-up hides as soon as it loses activation, so
// each edit and the frame it must send to the device are made while it shows;
// then the pop-up is left as a user leaves it, by a click beside it, opened again
// by the click that opened it, and each edit taken back there and judged by its
// frame in turn. A pop-up that cannot be opened again has its edits taken back
// before it is left.
#include "Crawl.h"
#include "CrawlRows.h"
#include "JourneySteps.h"

#include "description/PageXmlInfo.h"
#include "pages/ui/PageDlg.h"

namespace journey {
namespace {

// The name of the page a pop-up window shows (user-interface thread).
wxString PopupPageName(wxWindow* popup) {
    if (!Alive(popup)) return wxString();
    for (wxWindow* child : popup->GetChildren())
        if (auto* page = dynamic_cast<CPageDlg*>(child); page && page->GetFrame() == popup && page->GetPageDescription())
            return page->GetPageDescription()->m_name;
    return wxString();
}

// The pop-up is the active window, in front (user-interface thread).
bool PopupInFront(wxWindow* popup) {
    auto* frame = Alive(popup) ? dynamic_cast<wxTopLevelWindow*>(popup) : nullptr;
    const std::vector<wxWindow*> front = FrontWindows();
    return frame && frame->IsShown() && frame->IsActive() && !front.empty() && front.front() == popup;
}

}  // namespace

void Crawler::LeavePopupPage(wxWindow* popup, const std::string& name) {
    SendClickBeside(popup);
    WaitQuiet();
    if (OnUi<bool>([&] { return Alive(popup) && popup->IsShown(); }))
        Gap("window that does not close: " + name.substr(0, name.find(' ')), "a click beside the popup page leaves it shown");
}

void Crawler::CrawlPopupPage(wxWindow* popup, const std::string& name, const Reopen& reopen) {
    const std::string where = "pop-up page " + Utf8(OnUi<wxString>([&] { return PopupPageName(popup); }));
    std::vector<PopupEdit> kept;
    const int rowsBefore = m_popupRows;
    m_rowsIn = popup;
    if (reopen) m_keptEdits = &kept;
    EditShownRows(where);
    m_keptEdits = nullptr;
    m_rowsIn = nullptr;
    if (m_popupRows > rowsBefore) ++m_popupPages;
    LeavePopupPage(popup, name);
    if (kept.empty() || !ProgramRunning()) return;
    m_path.push_back(where + " opened again");
    reopen();
    if (!Poll([&] { return PopupInFront(popup); }, 10000)) {
        Gap("pop-up page that does not show again: " + Utf8(OnUi<wxString>([&] { return PopupPageName(popup); })),
            where + ": the click that opened it, made again, shows no active pop-up");
        m_path.pop_back();
        return;
    }
    WaitQuiet();
    Shot(where + " shown again");
    m_rowsIn = popup;
    for (const PopupEdit& edit : kept) {
        RowToEdit shown;
        for (const RowToEdit& row : RowsShown())
            if (row.command == edit.row.command && row.page == edit.row.page) shown = row;
        if (!shown.value && shown.options.empty()) {
            Gap("pop-up row not shown again: " + edit.edit.row,
                where + ": the row edited is not among the rows the pop-up shows when it shows again");
            continue;
        }
        m_undoing = &edit;
        if (!WithRowInView(shown, [&](const RowToEdit& row) { return EditRow(row, where); }))
            Gap("pop-up row edit not taken back: " + edit.edit.row,
                where + ": the pop-up shown again did not take the edit back through the display");
        m_undoing = nullptr;
    }
    m_rowsIn = nullptr;
    LeavePopupPage(popup, name);
    m_path.pop_back();
}

}  // namespace journey
