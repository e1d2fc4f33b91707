#pragma once
// The library view's rules without windows: which rows the grid has and what
// each cell edits, the copy bar's lists and copies, and what follows a changed
// cell. The view window draws this and forwards the user's input.
#include "pages/library/MultipleConfiguration.h"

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
