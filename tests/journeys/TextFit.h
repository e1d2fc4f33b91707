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
//     word cut inside; every caption a navigation panel paints, inside its room,
//     its tile's frame and the panel's reach (PaintedCaptions.h);
//   - column captions of lists, tables and headers: inside their column, and the
//     column inside the list's shown part unless the list scrolls across to it;
//   - any control whose window's edge cuts it off where no drawn scroll bar brings
//     the rest in (a settings page's rows are judged with their page, CrawlScreen.h);
//   - any control another window of its top-level window lies over (Covered.h).
// Runs on the user-interface thread and only reads the windows.
#include <wx/dc.h>
#include <wx/window.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace journey {

struct TextFitFinding {
    std::string id;      // stable: the kind of finding, the class and the text
    std::string detail;  // sizes, for the report
};

// A text drawn on a context, where, and the room the clipping in force left it.
struct DrawnText {
    wxString text;
    wxRect box;   // where the text lies, in the context's coordinates
    wxRect room;  // the context's area less what clipping cuts off
};

// Each text that `draw` draws on a context of `size` (in `font` unless it sets
// its own), in the order drawn.
std::vector<DrawnText> RecordDrawnTexts(const wxSize& size, const wxFont& font, const std::function<void(wxDC&)>& draw);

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
