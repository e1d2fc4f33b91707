#pragma once
// Small reads and steps that several journeys share (the journeys of one program
// are compiled together, so each helper lives here once).
#include "Journey.h"

#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "connection/SaveCfg.h"
#include "controls/CompareXmlControl.h"
#include "description/CfgTitlePanelMntInfo.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "devicewindow/DeviceCfgPanes.h"
#include "devicewindow/DeviceMainDlg.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/PageDlg.h"
#include "shell/dialogs/UndoSaveInfoDlg.h"
#include "shell/widgets/TreeListCheckClicks.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <wx/dataview.h>
#include <wx/treelist.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace journey {

inline std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

// The configuration window shown (on the user-interface thread), or null.
inline CDeviceMainDlg* ShownDeviceWindow() {
    const Spot spot =
        FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceMainDlg*>(w) != nullptr; }, ShownTopWindows());
    return spot.found ? static_cast<CDeviceMainDlg*>(spot.window) : nullptr;
}

inline CVendrixDlg* ProgramWindow() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dlg = dynamic_cast<CVendrixDlg*>(w); dlg && dlg->IsShown()) return dlg;
    return nullptr;
}

// The home page is back in front: the page switch has ended and nothing stands in
// front of the main window (user-interface thread). A configuration window that
// is only hidden is not enough: its destruction lets events through while its
// worker ends, with the top bar still disabled and the home page not yet shown,
// and a click then is lost.
inline bool HomePageBack() {
    CVendrixDlg* main = ProgramWindow();
    wxWindow* modal = ModalDialog();
    return main && (!modal || modal == main) && !NativeDialogShown() && !ShownDeviceWindow() &&
           main->HomePlaceholder()->IsShown() && main->PageStrip()->IsEnabled();
}

// The modal dialog in front when it is a T (user-interface thread), else null.
template <class T>
T* ModalOf() {
    return dynamic_cast<T*>(ModalDialog());
}

// Where a check-box tree (wxTreeListCtrl) draws an item's check box, at the start
// of its row and centred in its height (user-interface thread; not found when the
// item is not shown).
inline Spot TreeListCheckBox(wxTreeListCtrl* tree, const wxTreeListItem& item) {
    Spot spot;
    const wxRect box = TreeListCheckBoxRect(tree, item);
    if (box.IsEmpty()) return spot;
    wxDataViewCtrl* view = tree->GetDataView();
    spot.found = true;
    spot.window = view;
    spot.rect = wxRect(view->ClientToScreen(box.GetTopLeft()), box.GetSize());
    spot.text = tree->GetItemText(item);
    spot.kind = wxT("tree check box");
    return spot;
}

// The toolkit's message box in front: where it shows the button of `response`,
// and that button's label (user-interface thread; an empty place when none shows).
struct MessageBoxButton {
    wxRect rect;
    wxString label;
};
inline MessageBoxButton NativeMessageBoxButton(GtkResponseType response) {
    MessageBoxButton found;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
        auto* box = static_cast<GtkWidget*>(l->data);
        if (!GTK_IS_MESSAGE_DIALOG(box) || !gtk_widget_get_mapped(box)) continue;
        GtkWidget* b = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
        if (!b || !gtk_widget_get_mapped(b)) continue;
        int x = 0, y = 0, originX = 0, originY = 0;
        gtk_widget_translate_coordinates(b, box, 0, 0, &x, &y);
        gdk_window_get_origin(gtk_widget_get_window(box), &originX, &originY);
        found.rect = wxRect(originX + x, originY + y, gtk_widget_get_allocated_width(b),
                            gtk_widget_get_allocated_height(b));
        const char* text = GTK_IS_BUTTON(b) ? gtk_button_get_label(GTK_BUTTON(b)) : nullptr;
        found.label = text ? wxString::FromUTF8(text) : wxString();
    }
    g_list_free(all);
    return found;
}

// What a command writes to its standard output (a reader of an exported file).
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The settings of request frames, each "NAMEvalue", of one kind ('@' kept, '#'
// for the moment). A frame groups the commands that share their first three
// letters: "@NETIPA1.2.3.4,SPD2;" holds NETIPA1.2.3.4 and NETSPD2. (Values
// holding ',' or ';' are not told apart.)
inline std::set<std::string> FrameSettings(const std::vector<std::string>& bodies, char kind) {
    std::set<std::string> settings;
    for (const std::string& body : bodies) {
        if (body.empty() || body[0] != kind) continue;
        for (const wxString& group : wxSplit(wxString::FromUTF8(body.substr(1)), ';', 0)) {
            const wxArrayString parts = wxSplit(group, ',', 0);
            for (size_t i = 0; i < parts.size(); ++i)
                if (!parts[i].empty()) settings.insert(Utf8(i == 0 ? parts[i] : parts[0].Left(3) + parts[i]));
        }
    }
    return settings;
}

// The name -> value pairs of a saved settings file.
inline std::map<std::string, std::string> SettingsFileValues(const std::string& path) {
    std::map<std::string, std::string> values;
    wxXmlDocument doc;
    if (!doc.Load(wxString::FromUTF8(path)) || !doc.GetRoot()) return values;
    for (wxXmlNode* n = doc.GetRoot()->GetChildren(); n; n = n->GetNext())
        if (n->GetName() == wxT("Command"))
            values[Utf8(n->GetAttribute(wxT("CommandName")))] = Utf8(n->GetAttribute(wxT("Value")));
    return values;
}

// A journey beside a configuration window.
class DeviceJourney : public Journey {
protected:
    // On the user-interface thread: a control of the shown page's embedded editor
    // of that class, by its id (ids repeat between a page's rows and its editors).
    template <class Editor>
    static Spot InEditor(int id) {
        CDeviceMainDlg* w = ShownDeviceWindow();
        CPageDlg* page = w && w->RightPane() ? w->RightPane()->CurrentPage() : nullptr;
        if (!page) return Spot();
        const Spot editor = FindWindowWhere([](wxWindow* e) { return dynamic_cast<Editor*>(e) != nullptr; }, {page});
        return editor.found ? FindControlById(id, {editor.window}) : Spot();
    }
    // Clicks that control, where it stands when the click goes out.
    template <class Editor>
    void ClickEditor(int id, const std::string& what) {
        ClickAt(OnUi<Spot>([id] { return InEditor<Editor>(id); }), what);
    }
    // The configuration window of a device on the home page's list.
    void OpenOnline(const wxString& product) {
        ChooseDevice(product);
        OpenChosen();
    }
    // The configuration window of a catalogue model, offline: the model below its
    // category below the device tree's offline root.
    void OpenOffline(const wxString& root, const wxString& category, const wxString& model) {
        ClickHomeTreeItem(root, wxT("device tree expander"));
        ClickHomeTreeItem(category, wxT("device tree expander"));
        ChooseDevice(model, true);
        OpenChosen();
    }
    // On the user-interface thread: a setting of the configuration window, and
    // where its row shows the value (its switch, edit, list) when it is on the screen.
    static CCmdNameXmlInfo* Setting(const wxString& command) {
        CDeviceMainDlg* window = ShownDeviceWindow();
        CPageMntXmlInfo* pages = window ? window->Command().GetPageDescription() : nullptr;
        return pages ? pages->FindCommand(command) : nullptr;
    }
    static Spot RowSpot(const wxString& command) {
        CCmdNameXmlInfo* item = Setting(command);
        auto* control = item ? dynamic_cast<CControlBase*>(item->m_control) : nullptr;
        wxWindow* value = control ? control->GetValueWindow() : nullptr;
        return value ? FindWindowWhere([value](wxWindow* w) { return w == value; }) : Spot();
    }
    // The same, read from the journey's thread.
    Spot RowValue(const wxString& command) {
        return OnUi<Spot>([command] { return RowSpot(command); });
    }
    wxString CurrentValue(const wxString& command) {
        return OnUi<wxString>([command] {
            CCmdNameXmlInfo* item = Setting(command);
            return item ? item->m_currentValue : wxString(wxT("(no such setting)"));
        });
    }
    // 与设置文件比较: the file chosen through the page's browse button and the
    // comparison made with it.
    void ChooseComparisonFile(const std::string& file) {
        ClickEditor<CCompareXmlDlg>(CCompareXmlDlg::kBrowseId, "浏览文件");
        AnswerFileChooser(file);
        WaitFor(
            [&] {
                auto* path = dynamic_cast<wxTextCtrl*>(InEditor<CCompareXmlDlg>(CCompareXmlDlg::kPathId).window);
                return path && Utf8(path->GetValue()) == file;
            },
            "the file chosen for the comparison");
        WaitForMainWindowInFront("the comparison made");
    }
    // Waits until nothing stands in front of the main window (a wait dialog done).
    void WaitForMainWindowInFront(const std::string& what) {
        WaitFor(
            [] {
                return !NativeDialogShown() && !FrontWindows().empty() &&
                       dynamic_cast<CVendrixDlg*>(FrontWindows().front()) != nullptr;
            },
            what, 30000);
    }
    // The configuration window's title column: the node of that caption chosen, and
    // the page of that name shown on the right.
    void ShowPage(const wxString& caption, const wxString& page) {
        ClickItem(caption, 10000, wxT("navigation node"));
        ASSERT_TRUE(WaitFor(
            [page] {
                CDeviceMainDlg* w = ShownDeviceWindow();
                CPageDlg* shown = w && w->RightPane() ? w->RightPane()->CurrentPage() : nullptr;
                return shown && shown->IsShownOnScreen() && shown->GetPageDescription() &&
                       shown->GetPageDescription()->m_name == page;
            },
            "the page " + Utf8(page)));
    }
    // 保存到设备: the device's frames of it, once the window says it is done.
    std::vector<std::string> WriteToDevice(sim::ScannerSim* device) {
        const size_t from = Frames(device).size();
        const bool english = Options().language == "en";
        Click(english ? wxT("Save to devices") : wxT("保存到设备"));
        const std::string done = english ? "Saved!" : "保存成功!";
        WaitFor([&] { return Utf8(FrontNativeDialog().text) == done; }, "the message " + done, 30000);
        CloseFront();
        const std::vector<std::string> frames = Frames(device);
        return sim::FrameBodies(std::vector<std::string>(frames.begin() + static_cast<long>(from), frames.end()));
    }
    // 保存: the settings file written where the chooser was told.
    std::map<std::string, std::string> SaveSettingsFile(const std::string& path) {
        Click(wxT("保存"));
        AnswerFileChooser(path);
        WaitFor([&] { return ::access(path.c_str(), R_OK) == 0; }, "the settings file " + path);
        return SettingsFileValues(path);
    }
    // Ends the program as a user who leaves without keeping the changes: the
    // close button, then "否" in the list of changed settings when it comes.
    void LeaveDroppingChanges() {
        for (int i = 0; i < 4 && OnUi<bool>([] {
                            return NativeDialogShown() ||
                                   (!FrontWindows().empty() && !dynamic_cast<CVendrixDlg*>(FrontWindows().front()));
                        });
             ++i)
            CloseFront();
        ClickAt(OnUi<Spot>([] { return FindControlById(IDB_CLOSE); }), "close the program");
        if (FirstOf({[] { return dynamic_cast<CUndoSaveInfoDlg*>(ModalDialog()) != nullptr; }},
                    "the list of changed settings, or the program's end") == 0)
            ClickId(CUndoSaveInfoDlg::kNoId);
        EXPECT_GE(WaitForProgramEnd(30000), 0) << "the program did not end";
    }

private:
    void OpenChosen() {
        if (HasFatalFailure()) return;
        ClickId(1355);  // the home page's 参数配置
        ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow() != nullptr; }, "the configuration window", 60000));
    }
};

}  // namespace journey
