#include "Watch.h"

#include "Finder.h"
#include "shell/widgets/PrivateMessages.h"
#include "shell/widgets/SkinButtons.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <functional>
#include <mutex>

namespace journey {
namespace {

std::mutex g_mutex;
std::vector<UnhandledEvent> g_events;

wxString SourceOf(wxEvent& e) {
    auto* w = dynamic_cast<wxWindow*>(e.GetEventObject());
    if (!w) return wxT("(no window)");
    wxWindow* top = wxGetTopLevelParent(w);
    return NameOf(w) + (top && top != w ? wxT(" in ") + NameOf(top) : wxString());
}

void Note(const UnhandledEvent& event) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events.push_back(event);
}

}  // namespace

void InstallUnhandledWatch() {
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
            if (!w->IsShownOnScreen()) return;
            wxString state;
            if (auto* check = dynamic_cast<wxCheckBox*>(w)) state = check->GetValue() ? wxT("on") : wxT("off");
            else if (auto* radio = dynamic_cast<wxRadioButton*>(w)) state = radio->GetValue() ? wxT("on") : wxT("off");
            else if (auto* choice = dynamic_cast<wxChoice*>(w)) state = wxString::Format(wxT("%d"), choice->GetSelection());
            else if (auto* skin = dynamic_cast<CSkinButtonWindow*>(w)) {
                // Hover and focus follow the pointer, not the click's effect.
                const ButtonState s = skin->State();
                state = wxString::Format(wxT("%d%d"), int(s.selectedFlag), int(s.toggled));
            }
            const wxRect b = w->GetRect();
            out += std::string(NameOf(w).utf8_str()) +
                   wxString::Format(" %d,%d,%d,%d %s %d\n", b.x, b.y, b.width, b.height, state, int(w->IsEnabled()))
                       .ToStdString();
            for (wxWindow* c : w->GetChildren()) states(c);
        };
        states(top);
    }
    return out;
}

}  // namespace journey
