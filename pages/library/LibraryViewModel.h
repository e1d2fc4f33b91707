#pragma once
// The library view's rules without windows: which rows the grid has and what
// each cell edits, the copy bar's lists and copies, and what follows a changed
// cell. The view window draws this and forwards the user's input.
#include "pages/library/MultipleConfiguration.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <vector>

namespace libraryview {

// How a cell edits its item.
enum class CellKind {
    Default,   // the grid's own text cell, edited in place
    Name,      // the set's name (read-only; renamed through the selection strip)
    Toggle,    // on/off picture, acts on a click on the picture
    Led,       // opens the LED panel
    PreImage,  // opens the pre-processing editor
    Combo,     // drop-down list in place
    Numeric,   // number edit in place
    Page,      // opens the code selection of the set
    Plain,     // any other type: shown, not edited
};

CellKind KindForType(const wxString& controlType);
// Whether the grid edits the cell in place (the others act on a click or not at all).
bool EditsInPlace(CellKind kind);

struct GridRow {
    wxString caption;
    // One item per set (column k + 1 holds set k); null where a set has none.
    std::vector<CCmdNameXmlInfo*> items;
    CellKind fixedKind = CellKind::Default;  // rows 0 to 6 have a fixed kind
    bool fixed = false;
};

// The rows: name, enable, 1-D, 2-D, retry, image group and task (only when every
// set has a group), then one per item of the first set's other list.
std::vector<GridRow> BuildRows(CMultipleConfigurationMnt& library);
CellKind KindOf(const GridRow& row, size_t set);
// The text of a cell.
wxString CellText(CMultipleConfigurationMnt& library, CCmdNameXmlInfo* item);

// The entries a drop-down cell lists for its item: every entry whose value is in
// the item's range list, and an unsupported entry only when it is the current
// value. `selected` gets the position of the current value (-1 when none).
struct ComboEntry {
    wxString text;
    long number;
};
std::vector<ComboEntry> ComboEntries(const CCmdNameXmlInfo& item, int* selected);

// The two states of an on/off cell from its item's two-entry list.
struct ToggleStates {
    wxString offText = wxT("Off"), onText = wxT("On");
    long offNumber = 0, onNumber = 1;
    bool on = false;
};
ToggleStates ToggleStatesOf(const CCmdNameXmlInfo& item);
// Flips the cell's item to the other state (value and its text).
void FlipToggle(CCmdNameXmlInfo& item);

// A cell edited in a pop-up (the LED panel, the pre-processing editor): the
// pop-up changes the item's current value while the user works in it; OK keeps
// the value, any other ending puts the value and its text back. `run` shows the
// pop-up and is true when the user pressed OK.
bool EditInPopup(CCmdNameXmlInfo& item, const std::function<bool()>& run);

// The pop-ups: a band of this height under the editor holds the OK button.
constexpr int kPopupButtonBand = 30;
// The pop-up's outer size for an editor of `content` size.
wxSize PopupSize(const wxSize& content);
// Where a pop-up of `size` goes on a screen whose usable area is `screen`: at the
// cell's top-left corner, moved left so that it fits the screen, and moved up to
// the bottom of the screen when it would not fit below.
wxPoint PopupPosition(const wxPoint& cellOnScreen, const wxSize& size, const wxRect& screen);
// The editor and the OK button inside a pop-up of that client size.
struct PopupLayout {
    wxRect content, ok;
};
PopupLayout LayoutPopup(const wxSize& client);
// The LED panel's pop-up editor size.
inline wxSize LedPopupContentSize() { return {240, 160}; }
// The pre-processing pop-up's editor size: 400 wide (scaled on screens wider
// than 1920 pixels), four rows of the first group plus its tab strip, or 200
// without groups, and a margin.
wxSize PreproPopupContentSize(int screenWidth, int groups, int firstRowHeight, int tabStripHeight);
// The value an LED panel shows for the item's current value.
int LedModeOf(const CCmdNameXmlInfo& item);

// Ends of in-place text edits, one at a time in the whole program: a second end
// request while the first is running (the focus moves while the grid is being
// told) is ignored. Hold a guard for the end and act only when it was entered.
class CEndEditGuard {
public:
    CEndEditGuard() : m_entered(!s_busy) { s_busy = true; }
    ~CEndEditGuard() {
        if (m_entered) s_busy = false;
    }
    CEndEditGuard(const CEndEditGuard&) = delete;
    CEndEditGuard& operator=(const CEndEditGuard&) = delete;
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
    static inline bool s_busy = false;
};

// Copy bar entries: text and item data (-1 the device's current settings).
struct CopyEntry {
    wxString text;
    int data;
};
constexpr int kCurrentSettings = -1;

class CLibraryViewModel {
public:
    explicit CLibraryViewModel(CMultipleConfigurationMnt* library) : m_library(library) {}

    std::vector<CopyEntry> SourceEntries() const;
    // Every set but the source, after the current settings when the source is a set.
    std::vector<CopyEntry> TargetEntries(int sourceData) const;
    // Copies source onto target; `refresh` is told when the grid must be redrawn.
    void Copy(int source, int target);

    // A cell changed the item (column = set + 1; item null when unknown).
    void ItemChanged(int column, const CCmdNameXmlInfo* item);
    // A set's image group changed.
    void ImageGroupChanged(int column);
    // The view closes: every set goes back to the device's values.
    void Close();

    // Redraw request (message 1322 in the window).
    std::function<void()> refresh;

private:
    void FollowPages();
    void Refresh() {
        if (refresh) refresh();
    }
    CMultipleConfigurationMnt* m_library;
};

}  // namespace libraryview
