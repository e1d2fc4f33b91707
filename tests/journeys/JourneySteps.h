#pragma once
// Small reads and steps that several journeys share (the journeys of one program
// are compiled together, so each helper lives here once).
#include "Journey.h"

#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "connection/SaveCfg.h"
#include "devicewindow/DeviceMainDlg.h"
#include "pages/CmdNameXmlInfo.h"
#include "pages/PageMntXmlInfo.h"
#include "pages/ui/ControlBase.h"
#include "shell/dialogs/UndoSaveInfoDlg.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace journey {

inline std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

// The configuration window shown (on the user-interface thread), or null.
inline CDeviceMainDlg* ShownDeviceWindow() {
    const Spot spot =
        FindWindowWhere([](wxWindow* w) { return dynamic_cast<CDeviceMainDlg*>(w) != nullptr; }, ShownTopWindows());
    return spot.found ? static_cast<CDeviceMainDlg*>(spot.window) : nullptr;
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

// On the user-interface thread: the folder and the file name a shown save chooser
// of the toolkit holds ("" when none is shown).
inline std::string SaveChooserPath() {
    std::string path;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l && path.empty(); l = l->next) {
        auto* widget = static_cast<GtkWidget*>(l->data);
        if (!GTK_IS_FILE_CHOOSER(widget) || !gtk_widget_get_mapped(widget)) continue;
        auto* chooser = GTK_FILE_CHOOSER(widget);
        gchar* folder = gtk_file_chooser_get_current_folder(chooser);
        gchar* name = gtk_file_chooser_get_current_name(chooser);
        path = std::string(folder ? folder : "") + "/" + (name ? name : "");
        g_free(folder);
        g_free(name);
    }
    g_list_free(all);
    return path;
}

// A journey beside a configuration window.
class DeviceJourney : public Journey {
protected:
    // The configuration window of a device on the home page's list.
    void OpenOnline(const wxString& product) {
        ClickItem(product, 20000, wxT("device tree node"));
        OpenChosen();
    }
    // The configuration window of a catalogue model, offline: the model below its
    // category below the device tree's offline root.
    void OpenOffline(const wxString& root, const wxString& category, const wxString& model) {
        ClickItem(root, 10000, wxT("device tree expander"));
        ClickItem(category, 10000, wxT("device tree expander"));
        ClickItem(model, 10000, wxT("device tree node"));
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
    // Saves through the toolkit's save chooser that a press brought up: the whole
    // path typed into its name (where the chooser puts the keyboard), Return. The
    // chooser ignores an Enter that comes right after the typing (its name's
    // completion is still at work; the chooser stays as it is, nothing pending),
    // and a user then presses it again.
    void SaveInChooser(const std::string& path) {
        ASSERT_TRUE(WaitFor([] { return !SaveChooserPath().empty(); }, "the save chooser"));
        Type(path);
        for (int press = 0; press < 4; ++press) {
            Key("Return");
            if (Poll([] { return SaveChooserPath().empty(); }, 1000)) return;
            Note("  the chooser is still there: Return again");
        }
        ADD_FAILURE() << "the save chooser did not take " << path;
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
        if (Poll([] { return dynamic_cast<CUndoSaveInfoDlg*>(ModalDialog()) != nullptr; }, 5000))
            ClickId(CUndoSaveInfoDlg::kNoId);
        EXPECT_GE(WaitForProgramEnd(30000), 0) << "the program did not end";
    }

private:
    void OpenChosen() {
        ClickId(1355);  // the home page's 参数配置
        ASSERT_TRUE(WaitFor([] { return ShownDeviceWindow() != nullptr; }, "the configuration window", 60000));
    }
};

}  // namespace journey
