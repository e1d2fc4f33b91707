/*
 * Shows what input led to in the program: which clicks and menu choices travelled on to the
 * application object, how often a window was painted, and what the user can see now.
 * InstallUnhandledWatch hooks into wx first; from then on a filter counts paints, and handlers
 * fill a list that TakeUnhandled empties. SeenState needs no hook: it writes the shown windows as
 * text, so that texts from before and after an action can be compared. The event list has a lock;
 * paint counts and windows are for the user-interface thread alone.
 */
#include "Watch.h"

#include "Finder.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/QuickImageThumbCtrl.h"
#include "settingcodes/gui/PreviewPrintDlg.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

namespace journey {
namespace {

// Guards g_events only, so that a journey's thread can take the list while the user-interface
// thread adds to it.
std::mutex g_mutex;
std::vector<UnhandledEvent> g_events;

wxString SourceOf(wxEvent& e) {
    auto* w = dynamic_cast<wxWindow*>(e.GetEventObject());
    if (!w) return wxT("(no window)");
    wxWindow* top = wxGetTopLevelParent(w);
    // A control gives "<control> in <its top-level window>"; a top-level window is its own top and
    // gives its name alone.
    return NameOf(w) + (top && top != w ? wxT(" in ") + NameOf(top) : wxString());
}

void Note(const UnhandledEvent& event) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events.push_back(event);
}

// Whether the image panel that holds the window plays live images.
bool LiveImages(wxWindow* w) {
    // The search starts at the window itself, and the nearest panel decides; without one the
    // answer is false.
    for (; w; w = w->GetParent())
        if (auto* panel = dynamic_cast<CImageOptDlg*>(w)) return panel->LiveRunning();
    return false;
}

// Counts the paints of every window; every event passes on as it came.
class PaintCounter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& e) override {
        // A filter sees an event before any handler does, so a paint counts even when the window's
        // own handler ends its processing.
        if (e.GetEventType() == wxEVT_PAINT)
            if (auto* w = dynamic_cast<wxWindow*>(e.GetEventObject())) ++counts[w];
        return Event_Skip;
    }
    // The address serves only as a key and is never followed. Counts only grow, so what tells
    // something is the difference between two readings.
    std::map<wxWindow*, unsigned long> counts;
};

PaintCounter* g_paints = nullptr;

}  // namespace

unsigned long PaintsOf(wxWindow* window) {
    // Zero stands both for "not installed yet" and for "no paint seen".
    if (!g_paints) return 0;
    const auto found = g_paints->counts.find(window);
    return found == g_paints->counts.end() ? 0 : found->second;
}

// Needs wxTheApp to exist. Call it once: the filter is added a single time, but bindings add up,
// and a second set would note each event twice.
void InstallUnhandledWatch() {
    if (!g_paints) {
        g_paints = new PaintCounter;  // lives as long as the program's run
        wxEvtHandler::AddFilter(g_paints);
    }
    // Command events climb from their window through its parents and reach the application last,
    // so one that a handler took without Skip() never gets here. Skip() below leaves it to the
    // application's other handlers.
    wxTheApp->Bind(wxEVT_BUTTON, [](wxCommandEvent& e) {
        Note({wxT("button"), e.GetId(), SourceOf(e)});
        e.Skip();
    });
    wxTheApp->Bind(wxEVT_MENU, [](wxCommandEvent& e) {
        Note({wxT("menu"), e.GetId(), SourceOf(e)});
        e.Skip();
    });
    wxTheApp->Bind(wxEVT_PRIVATE_MESSAGE, [](CPrivateMessageEvent& e) {
        // Only a strip button's finished click: presses and notices (a switch that
        // has already written its setting tells its window) may be left to whoever
        // wants them.
        if (e.GetMessage() == WM_SKIN_BUTTON_CLICK)
            Note({wxString::Format(wxT("message %d"), e.GetMessage()), static_cast<int>(e.GetWParam()), SourceOf(e)});
        e.Skip();
    });
}

std::vector<UnhandledEvent> TakeUnhandled() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<UnhandledEvent> out;
    // The swap empties the list under the same lock that copies it out, so no event is lost or
    // given twice between two calls.
    out.swap(g_events);
    return out;
}

std::string SeenState() {
    std::string out;
    std::vector<wxWindow*> roots = ShownTopWindows();
    for (wxWindow* popup : FrontWindows())
        if (std::find(roots.begin(), roots.end(), popup) == roots.end()) roots.push_back(popup);
    for (wxWindow* top : roots) {
        const wxRect r = top->GetScreenRect();
        out += std::string(NameOf(top).utf8_str()) + wxString::Format(" %d,%d,%d,%d\n", r.x, r.y, r.width, r.height).ToStdString();
        for (const ShownText& t : ShownTexts(top)) out += std::string((t.where + wxT("=") + t.text).utf8_str()) + "\n";
        std::function<void(wxWindow*)> states = [&](wxWindow* w) {
            // A hidden window drops out with everything below it, so hiding a page changes the
            // text.
            if (!w->IsShownOnScreen()) return;
            wxString state;
            if (auto* check = dynamic_cast<wxCheckBox*>(w)) state = check->GetValue() ? wxT("on") : wxT("off");
            else if (auto* radio = dynamic_cast<wxRadioButton*>(w)) state = radio->GetValue() ? wxT("on") : wxT("off");
            else if (auto* choice = dynamic_cast<wxChoice*>(w)) state = wxString::Format(wxT("%d"), choice->GetSelection());
            else if (auto* combo = dynamic_cast<wxComboBox*>(w)) state = wxString::Format(wxT("%d"), combo->GetSelection());
            else if (auto* box = dynamic_cast<wxListBox*>(w)) state = wxString::Format(wxT("%d"), box->GetSelection());
            else if (auto* list = dynamic_cast<wxListCtrl*>(w))
                state = wxString::Format(wxT("%ld"), list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
            else if (auto* tree = dynamic_cast<wxTreeCtrl*>(w); tree && tree->GetSelection().IsOk())
                state = tree->GetItemText(tree->GetSelection());
            else if (auto* spin = dynamic_cast<wxSpinCtrl*>(w)) state = wxString::Format(wxT("%d"), spin->GetValue());
            else if (auto* slider = dynamic_cast<wxSlider*>(w)) state = wxString::Format(wxT("%d"), slider->GetValue());
            else if (auto* drawn = dynamic_cast<CBitmapSlider*>(w)) state = wxString::Format(wxT("%d"), drawn->GetPos());
            else if (auto* upright = dynamic_cast<CBitmapSliderVertical*>(w))
                state = wxString::Format(wxT("%d"), upright->GetPos());
            else if (auto* sw = dynamic_cast<CCheckButton*>(w)) state = sw->GetCheck() ? wxT("on") : wxT("off");
            else if (auto* image = dynamic_cast<CImageDeviceBarCodeStatic*>(w))
                // While live images play the picture changes by itself: then what the
                // user sets (the zoom) is the view's state, else also which image it shows.
                state = wxString::Format(wxT("zoom %d image %d %dx%d "), image->ZoomStep(), int(image->HasImage()),
                                         image->ImageWidth(), image->ImageHeight()) +
                        (LiveImages(w) ? wxString(wxT("live")) : image->ImageName());
            else if (auto* thumbs = dynamic_cast<CQuickImageThumbCtrl*>(w))
                state = LiveImages(w) ? wxString(wxT("live"))
                                      : wxString::Format(wxT("%zu images, %d chosen"), thumbs->Count(), thumbs->Selection());
            else if (auto* zoom = dynamic_cast<CZoomView*>(w)) state = wxString::Format(wxT("zoom %.3f"), zoom->Zoom());
            else if (auto* skin = dynamic_cast<CSkinButtonWindow*>(w)) {
                // Hover and focus follow the pointer, not the click's effect.
                const ButtonState s = skin->State();
                auto* strip = dynamic_cast<CSKinButtonBase*>(w);
                // Three digits: a selected, untoggled button whose strip also marks it selected
                // gives "101"; a button that is no CSKinButtonBase always ends in 0.
                state = wxString::Format(wxT("%d%d%d"), int(s.selectedFlag), int(s.toggled),
                                         int(strip && strip->IsSelected()));
            }
            // Stands outside the chain above because a window of any kind may scroll as well; the
            // position is added to its state, counted in scroll units, not pixels.
            if (auto* scrolled = dynamic_cast<wxScrollHelper*>(w)) {
                const wxPoint start = scrolled->GetViewStart();
                state += wxString::Format(wxT(" scrolled %d,%d"), start.x, start.y);
            }
            const wxRect b = w->GetRect();
            // An enabled, ticked check box of 80 by 24 at 10,20 in its parent ends in "
            // 10,20,80,24 on 1". Kinds without a branch above leave the state empty, but their
            // place and enabled flag still count.
            out += std::string(NameOf(w).utf8_str()) +
                   wxString::Format(" %d,%d,%d,%d %s %d\n", b.x, b.y, b.width, b.height, state, int(w->IsEnabled()))
                       .ToStdString();
            // Where each drawn item is (a scroll moves them), which is chosen, and
            // what a drawn switch or node shows.
            for (const ShownItem& item : ItemsOf(w))
                out += std::string((wxT("  ") + item.kind + wxT(" \"") + item.text +
                                    wxString::Format(wxT("\" %d,%d,%d,%d "), item.rect.x, item.rect.y, item.rect.width,
                                                     item.rect.height) +
                                    (item.selected ? wxT("chosen ") : wxT("")) + item.state)
                                       .utf8_str()) +
                       "\n";
            // Parents come before their children, in wx's child order, so unchanged windows give
            // the same text each time.
            for (wxWindow* c : w->GetChildren()) states(c);
        };
        states(top);
    }
    return out;
}

}  // namespace journey
