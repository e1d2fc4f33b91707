#pragma once
// Whether the texts a user reads fit the room their controls give them: the text's
// extent in the control's own font against the place the control draws it.
//   - the toolkit's controls (buttons, check boxes, radio buttons, labels): the
//     label's laid-out text against the place the toolkit gives the label (its
//     padding and a check box's indicator left out), not shortened;
//   - a combo box: its shown entry against its text area (a list's button left out);
//   - the program's own drawn controls (picture buttons, row captions, the top
//     bar's labels, chart tabs, menu items): each text as drawn against the control's
//     area and the clipping in force, not shortened with "...";
//   - tiles and tabs of the navigation panels: each caption inside its tile, no
//     word cut inside;
//   - column captions of lists, tables and headers: inside their column, and the
//     column inside the list's shown part unless the list scrolls across to it;
//   - any control whose window's edge cuts it off where no drawn scroll bar brings
//     the rest in (a settings page's rows are judged with their page, CrawlScreen.h);
//   - any control another window of its top-level window lies over (Covered.h).
// Runs on the user-interface thread and only reads the windows.
#include <wx/window.h>

#include <set>
#include <string>
#include <vector>

namespace journey {

struct TextFitFinding {
    std::string id;      // stable: the kind of finding, the class and the text
    std::string detail;  // sizes, for the report
};

// Remembers what was checked already, so that a window shown again unchanged is
// not measured again.
class TextFitMemory {
public:
    bool Fresh(const std::string& key) { return m_seen.insert(key).second; }

private:
    std::set<std::string> m_seen;
};

// The texts that do not fit below `root` (its shown windows).
std::vector<TextFitFinding> TextsThatDoNotFit(wxWindow* root, TextFitMemory& memory);

}  // namespace journey
