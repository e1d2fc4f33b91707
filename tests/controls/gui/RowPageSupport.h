#pragma once
// A page of setting rows served by the scanner simulator: each row's command is
// put into the simulator's table and the page file is written into the test's
// Config folder.
#include "PageWindowTestSupport.h"

#include <wx/app.h>
#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

namespace rowpage {

inline sim::SimCommand Row(const char* name, const std::string& current, const char* def, const char* range,
                           sim::SimCommand::Mode mode = sim::SimCommand::Ok) {
    sim::SimCommand c;
    c.name = name;
    c.current = current;
    c.defaultValue = def;
    c.range = range;
    c.mode = mode;
    return c;
}

struct PageRow {
    sim::SimCommand command;
    const char* type;
    const char* children;  // further elements of the Command
};

// One page `page` with one group of the rows; `more` is appended after it (further pages).
inline void WritePage(sim::ScannerSim& sim, const std::string& file, const std::string& page,
                      const std::vector<PageRow>& rows, const std::string& more = std::string()) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>" + page +
                      "</Value><GroupName><Value>G</Value>";
    for (const PageRow& r : rows) {
        sim.Engine().SetCommand(r.command);
        xml += "<Command><CommandName>" + r.command.name + "</CommandName><ControlType>" + r.type +
               "</ControlType><FriendlyText>" + r.command.name + "</FriendlyText>" + r.children + "</Command>";
    }
    xml += "</GroupName></Page>" + more + "</Pages>\n";
    const std::string folder = testenv::ProgramDir() + "/Config";
    wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFile(wxString::FromUTF8(folder + "/" + file), wxFile::write).Write(xml);
}

// The part of a row window that the windows around it let show, in page coordinates.
inline wxRect ShownRect(wxWindow* page, wxWindow* window) {
    wxRect shown = pagetest::PageRect(page, window);
    for (wxWindow* w = window->GetParent(); w && w != page; w = w->GetParent())
        shown.Intersect(pagetest::PageRect(page, w));
    return shown.Intersect(wxRect(page->GetClientSize()));
}

// Runs `act` on the modal dialog of type D once its loop runs.
template <class D>
void WhenModal(std::function<void(D*)> act) {
    wxTheApp->CallAfter([act] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<D*>(w); d && d->IsModal()) return act(d);
        WhenModal<D>(act);  // not open yet
    });
}

}  // namespace rowpage
