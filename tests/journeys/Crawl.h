#pragma once
// The crawl: from the home page, every top-bar button that is shown pressed, every
// menu opened and each of its items chosen, the configuration window's views,
// navigation nodes and strip buttons visited, and in every dialog that opens each
// control used once the way a user uses it, ending with Cancel or close. What it
// reaches is written to its report with a picture of each window; what it finds
// wrong is a gap:
//   - a click whose event no window takes, or after which nothing a user sees changes;
//   - a page shown without rows where its description has rows;
//   - a page of the device's page file that no navigation reaches;
//   - in English, a shown text with Chinese characters; in Chinese, a caption that
//     falls back to the description's English text because the text table lacks it.
// Gaps listed in known_gaps.txt (each with the issue that mends it) are expected; any
// other gap fails the crawl, and so does a listed gap the crawl no longer finds.
#include "Journey.h"
#include "Watch.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace journey {

struct CrawlVariant {
    const char* language;  // "cn" or "en"
    bool offline;          // an offline model from the catalogue instead of the serial scanner
};
std::string VariantName(const CrawlVariant& variant);

class Crawler : public Journey, public ::testing::WithParamInterface<CrawlVariant> {
public:
    // What a press did.
    struct Outcome {
        bool changed = false;      // something a user sees is different
        bool newWindow = false;    // a window or menu came to the front
        bool frames = false;       // a device received something
    };
    using Control = ShownControl;
    // A dialog the crawl explored: its class, whether it has an OK, and the first
    // control in it that a user edits.
    struct DialogSeen {
        wxString className;
        bool hasOk = false;
        ShownControl edit;
    };

protected:
    void RunCrawl();

private:
    // --- the parts of the program
    void CrawlTopBar();
    void OpenDeviceWindow();
    void CrawlDeviceWindow();
    void CrawlNavigation();
    void CrawlStrips();
    std::vector<Control> StripControls(const wxString& kind);
    void PressStripButtons();
    void CrawlPageButtons();

    // --- front windows
    // Handles what came to the front (a menu, a dialog, a message box, a native
    // dialog): notes it, explores it up to `depth` and closes it.
    void HandleFront(int depth);
    void ExploreDialog(wxWindow* dialog, int depth);
    void UseControl(wxWindow* dialog, const Control& control, int depth);
    // What a press at `opener` brought to the front: a menu has each item chosen
    // (the menu opened again by the same press each time), a window is explored
    // and closed; `context` is the window the press was made in.
    void AfterPress(const wxPoint& opener, const std::string& openerName, wxWindow* context, int depth);
    void CrawlMenu(const wxPoint& opener, const std::string& openerName, bool native, int depth);
    void NotePageChange();
    // A dialog reached by `open` shows again what its OK kept: an edit, OK, and
    // the dialog opened once more.
    void CheckOkKeepsEdits(const std::function<void()>& open, const std::string& where);
    static DialogSeen SeeDialog(wxWindow* dialog);
    void WaitQuiet();
    void WaitForDevice();
    void ReturnToBase();
    void ReturnToView(int id);

    // --- a press with its effect checked
    Outcome Press(const wxPoint& at, const std::string& what, const std::string& gapWhere, bool expectEffect,
                  wxWindow* target = nullptr);

    // --- bookkeeping
    void Reach(const std::string& what, bool picture);
    void Gap(const std::string& id, const std::string& detail);
    void CheckTexts(const std::string& where);
    void CheckShownPages(const std::string& where);
    std::string FrontKey();
    void Finish();

    std::vector<std::string> m_path;
    std::set<std::string> m_reached;
    std::vector<std::string> m_reachedLog;
    std::map<std::string, std::string> m_gaps;  // id -> first detail
    std::set<wxString> m_pagesVisited;
    std::set<wxString> m_pagesOfFile;
    std::set<std::string> m_textsChecked;
    std::set<std::string> m_menuItemsDone;
    std::set<int> m_topBarDone;
    std::set<std::string> m_stripsDone;
    std::set<std::string> m_pageButtonsDone;
    bool m_inDeviceWindow = false;
    DialogSeen m_lastDialog;
    int m_presses = 0;
};

}  // namespace journey
