#include "Crawl.h"
#include "CrawlCheckLists.h"
#include "JourneySteps.h"

#include "RightClick.h"

#include "app/MainIds.h"
#include "app/VendrixDlg.h"
#include "common/TestEnvironment.h"
#include "sim/CommandEngine.h"
#include "sim/LibraryRecords.h"
#include "sim/images/SimImageDevice.h"
#include "devices/HomePageDlg.h"
#include "devices/TreeCtrlEx.h"
#include "devicewindow/DeviceCfgPanes.h"
#include "controls/CompareDefaultControl.h"
#include "controls/JsControl.h"
#include "controls/LicenseCodeControl.h"
#include "dataformat/DataFormatatterDlg.h"
#include "dataformat/DataFormatWidgets.h"
#include <wx/button.h>
#include "devicewindow/DeviceMainDlg.h"
#include "devicewindow/DeviceCfgQuickDlg.h"
#include "imaging/ui/AlgorithmTestDlg.h"
#include "imaging/ui/ImageDeviceBarCodeStatic.h"
#include "imaging/ui/ImageOptDlg.h"
#include "imaging/ui/ImageOutPutDlg.h"
#include "imaging/ui/ImageControlPlayDlg.h"
#include "description/CmdNameXmlInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "platform/IniFile.h"
#include "pages/ui/CmdSearchDlg.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/PageDlg.h"
#include "pages/ui/Panel1D2DStatic.h"
#include "pages/ui/TabNodeStatic.h"
#include "rfid/ui/TagOutPutDlg.h"
#include "shell/widgets/BitmapSlider.h"
#include "shell/widgets/ListCtrlEx.h"
#include "devices/OnLineDeviceInfoStatic.h"
#include "settingcodes/gui/PreviewPrintDlg.h"
#include "shell/dialogs/MyMsgBox.h"
#include "shell/dialogs/WaitDlg.h"
#include "shell/widgets/HalvorBaseDlg.h"
#include "shell/ui/ImageLoadMnt.h"
#include "shell/widgets/MenuEx.h"
#include "shell/widgets/Label.h"
#include "shell/widgets/SkinButtons.h"
#include "shell/widgets/SkinButtonsStatic.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/dataview.h>
#include <wx/grid.h>
#include <wx/treectrl.h>
#include <wx/vlbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/filename.h>
#include <wx/treelist.h>
#include <wx/renderer.h>
#include <wx/dataview.h>
#include <wx/xml/xml.h>

#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace journey {
namespace {




CHomePageDlg* HomePage() {
    CVendrixDlg* main = ProgramWindow();
    return main && main->HomePlaceholder() ? dynamic_cast<CHomePageDlg*>(main->HomePlaceholder()->m_content) : nullptr;
}

bool IsCjk(wxUniChar c) {
    const unsigned v = c.GetValue();
    return (v >= 0x2E80 && v <= 0x9FFF) || (v >= 0xF900 && v <= 0xFAFF) || (v >= 0xFF00 && v <= 0xFFEF) ||
           (v >= 0x3000 && v <= 0x303F);
}

bool HasCjk(const wxString& s) {
    for (wxUniChar c : s)
        if (IsCjk(c)) return true;
    return false;
}

// Texts that are Chinese in every language: a language's own name in the list
// of languages.
bool ChineseInEveryLanguage(const wxString& text) {
    static const wxString names[] = {wxT("中文"), wxT("简体中文"), wxT("繁體中文"), wxT("繁体中文")};
    for (const wxString& n : names)
        if (Plain(text) == n) return true;
    return false;
}

// Texts a window shows alike in every language by its Part's rule: the script
// check's status, "OK" or "ERROR".
bool SameInEveryLanguage(const ShownText& t) {
    return t.where.StartsWith(wxString::Format(wxT("wxStaticText %d "), int(CJsDlg::kStatusId))) &&
           (Plain(t.text) == wxT("OK") || Plain(t.text) == wxT("ERROR"));
}

// A row's caption without the colon its label puts after it.
wxString Caption(const wxString& text) {
    wxString caption = Plain(text);
    while (caption.EndsWith(wxT(":")) || caption.EndsWith(wxT("\uFF1A"))) caption.RemoveLast();
    return caption.Trim();
}

bool InsidePage(wxWindow* w) {
    for (wxWindow* p = w; p; p = p->GetParent())
        if (dynamic_cast<CPageDlg*>(p)) return true;
    return false;
}

std::string ClassOf(const std::string& name) { return name.substr(0, name.find(' ')); }

// Button events no window takes by design, and why.
bool UnhandledExpected(const UnhandledEvent& e) {
    // The script editor's check button has no command of its own: pressing it
    // takes the focus from the editor, whose focus loss checks and commits.
    return e.kind == wxT("button") && e.id == 1660 && e.source.StartsWith(wxT("COKButton 1660"));
}

// Dialogs whose fields show only once a choice is made: the control a user
// chooses first (user-interface thread), or null.
wxWindow* ChoiceBeforeFields(wxWindow* dialog) {
    // The data-format editor: a command of the open folder of its command bar,
    // whose parameters the fields then take.
    if (auto* formats = dynamic_cast<CDataFormatatterDlg*>(dialog))
        return formats->Bar() ? static_cast<wxWindow*>(formats->Bar()->ItemButton(0)) : nullptr;
    return nullptr;
}

// Dialogs whose fields are what their list's Add takes: OK keeps the list, not
// what the fields show (they wait for the next entry). Why.
std::string FieldsFeedTheList(const std::string& dialogClass) {
    if (dialogClass == "CDataFormatatterDlg")
        return "its fields hold the parameters of the command that Add puts into its list";
    return std::string();
}

// A button that adds to a list (the list's edit a user makes first).
bool IsAddLike(const wxString& label) {
    const wxString plain = Plain(label);
    return plain == wxT("添加") || plain == wxT("增加") || plain.CmpNoCase(wxT("Add")) == 0;
}

// Dialogs whose OK does something other than keep what they show, and so show
// their fields afresh when opened again: why.
std::string OkNeedNotKeep(const std::string& dialogClass) {
    static const std::pair<const char*, const char*> classes[] = {
        {"CCmdSearchDlg", "its OK finds a setting; opened again it searches anew"},
        {"CDataformatDomdalDlg",
         "its Save keeps the rules that hold formatting commands, and the editable fields are those of a rule "
         "without any (the editor's last rule is always empty)"},
        {"CBarCodeViewDlg", "its OK hands the chosen commands to the setting code; opened again it offers the choice anew"},
        {"CDeviceMonitoringSelectDlg",
         "its OK hands the checked devices to the monitoring page; opened again it offers every device unchecked"},
        {"CCmdOnLineDlg",
         "the device's console has no OK: its Save writes the exchange shown to a file, and its options start afresh each "
         "time it opens"},
    };
    for (const auto& [name, why] : classes)
        if (dialogClass == name) return why;
    return std::string();
}

// The window of that id in the front window, as its type (user-interface thread).
template <typename T>
T* InFront(int id) {
    const std::vector<wxWindow*> front = FrontWindows();
    return front.empty() ? nullptr : dynamic_cast<T*>(front.front()->FindWindow(id));
}

// Whether the chosen entry of the front window's list of that id neither moves up
// (`up`) nor down: none is chosen, or it is at that end already.
bool ChosenStays(int listId, bool up) {
    int selection = -1, count = 0;
    if (auto* list = InFront<wxListBox>(listId)) {
        selection = list->GetSelection();
        count = int(list->GetCount());
    } else if (auto* drawn = InFront<wxVListBox>(listId)) {
        selection = drawn->GetSelection();
        count = int(drawn->GetItemCount());
    } else {
        return false;
    }
    return selection < 0 || (up ? selection == 0 : selection >= count - 1);
}

// Presses that rightly change nothing in the state the program shows when they
// are made, each with the state that makes it so (read on the user-interface
// thread once the press was handled; a press without effect leaves it as before).
bool NoEffectExpected(const std::string& where, bool offline) {
    using Reason = std::function<bool()>;
    auto imageView = [] {
        CDeviceMainDlg* window = ShownDeviceWindow();
        return window && window->ImagePanel() ? window->ImagePanel()->View() : nullptr;
    };
    static const std::map<std::string, Reason> expected = {
        // A search for the text the crawl types ("1") that no setting holds lists
        // nothing, as before.
        {"CCmdSearchDlg / CCancelButton 1649",
         [] {
             auto* results = InFront<wxListCtrl>(CCmdSearchDlg::kResultList);
             return results && results->GetItemCount() == 0;
         }},
        // The preview's actual size when it is shown at its actual size.
        {"CPreviewPrintDlg / CPngFixHeightButton 1576",
         [] {
             const std::vector<wxWindow*> front = FrontWindows();
             auto* preview = front.empty() ? nullptr : dynamic_cast<CPreviewPrintDlg*>(front.front());
             return preview && preview->View() && preview->View()->Zoom() == 1.0f;
         }},
        // The image toolbar's zoom, restore and save act on the picture the view
        // shows: without one (a view that offers no Play, before Get image) they do
        // nothing; zoom out and restore do nothing at the picture's own size.
        {"configuration window / CPlayButton 1012", [imageView] { return imageView() && !imageView()->HasImage(); }},
        {"configuration window / CPlayButton 1043", [imageView] { return imageView() && !imageView()->HasImage(); }},
        {"configuration window / CPlayButton 1014",
         [imageView] { return imageView() && (!imageView()->HasImage() || imageView()->ZoomStep() == 0); }},
        {"configuration window / CPlayButton 1018",
         [imageView] { return imageView() && (!imageView()->HasImage() || imageView()->ZoomStep() == 0); }},
        // The script's check has no command of its own: the editor checks and
        // commits when it loses the focus, and the crawl typed nothing into it.
        {"page row / COKButton 1660", [] { return true; }},
        // The results' Clear with no result listed and no picture shown.
        {"configuration window / wxButton 1042",
         [imageView] {
             CDeviceMainDlg* window = ShownDeviceWindow();
             CImageOutPutDlg* results = nullptr;
             std::function<void(wxWindow*)> look = [&](wxWindow* w) {
                 if (!results) results = dynamic_cast<CImageOutPutDlg*>(w);
                 for (wxWindow* c : w->GetChildren())
                     if (!results) look(c);
             };
             if (window) look(window);
             return results && results->ResultList() && results->ResultList()->GetItemCount() == 0 &&
                    (!imageView() || !imageView()->HasImage());
         }},
        // The tag list's Clear when no inventory has filled the list.
        {"configuration window / CPngFileButton 1002",
         [] {
             CTagOutPutDlg* panel = nullptr;
             std::function<void(wxWindow*)> look = [&](wxWindow* w) {
                 if (!panel) panel = dynamic_cast<CTagOutPutDlg*>(w);
                 for (wxWindow* c : w->GetChildren())
                     if (!panel) look(c);
             };
             if (CDeviceMainDlg* window = ShownDeviceWindow()) look(window);
             return panel && panel->List() && panel->List()->GetItemCount() == 0;
         }},
        // A comparison's set-to-default (or to the file's value) when no ticked row
        // differs (a file not chosen lists none).
        {"page row / CCancelButton 1034",
         [] {
             std::vector<CCompareList*> lists;
             std::function<void(wxWindow*)> look = [&](wxWindow* w) {
                 if (auto* l = dynamic_cast<CCompareList*>(w); l && l->IsShownOnScreen()) lists.push_back(l);
                 for (wxWindow* c : w->GetChildren()) look(c);
             };
             if (CDeviceMainDlg* window = ShownDeviceWindow()) look(window);
             for (CCompareList* list : lists)
                 for (size_t row = 0; row < list->Rows().size(); ++row)
                     if (list->IsTicked(row) && list->Rows()[row].differs) return false;
             return !lists.empty();
         }},
        // Buttons that take back or move the chosen entry of a list, when none is
        // chosen or it is at that end already.
        {"CDriverLicenseInfoDlg / CCancelButton 1078",
         [] {
             auto* chosen = InFront<wxListBox>(CDriverLicenseInfoDlg::kChosenId);
             return chosen && chosen->GetSelection() == wxNOT_FOUND;
         }},
        {"CDriverLicenseInfoDlg / CCancelButton 1079", [] { return ChosenStays(CDriverLicenseInfoDlg::kChosenId, true); }},
        {"CDriverLicenseInfoDlg / CCancelButton 1080", [] { return ChosenStays(CDriverLicenseInfoDlg::kChosenId, false); }},
        {"CDataFormatatterDlg / CCancelButton 1079", [] { return ChosenStays(CDataFormatatterDlg::kListId, true); }},
        {"CDataFormatatterDlg / CCancelButton 1080", [] { return ChosenStays(CDataFormatatterDlg::kListId, false); }},
    };
    // Without a device every setting stands at its default and the controls that
    // act on the device have none: the comparison's set-to-default has nothing to
    // set, the model's script is empty, which the script's export leaves unwritten,
    // and the driver-licence fields' clear has no device to clear.
    static const std::set<std::string> offlineOnly = {"page row / CCancelButton 1034", "page row / CCancelButton 1663",
                                                      "page row / CCancelButton 1042"};
    if (offline && offlineOnly.count(where)) return true;
    const auto found = expected.find(where);
    return (found != expected.end() && OnUi<bool>(found->second)) || StateNoEffectExpected(where);
}

// Presses judged once where they must act, whatever the crawl's order leaves them
// (the moves by their direction too).
bool MustActOnce(const std::string& where) {
    static const std::set<std::string> presses = {
        "configuration window / CPlayButton 1014",     "configuration window / CPlayButton 1018",
        "CPreviewPrintDlg / CPngFixHeightButton 1576", "CDriverLicenseInfoDlg / CCancelButton 1078",
        "CDriverLicenseInfoDlg / CCancelButton 1079",  "CDriverLicenseInfoDlg / CCancelButton 1080",
        "CCmdSearchDlg / CCancelButton 1649"};
    return presses.count(where) > 0 || StateMustActOnce(where);
}

// A button that takes a dialog's edits: its OK, or the Save of a dialog of settings.
bool IsAcceptLike(const wxString& label, int id) {
    return IsOkLike(label, id) || Plain(label) == wxT("保存") || Plain(label).CmpNoCase(wxT("Save")) == 0;
}

std::string Trim(std::string s) {
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

bool Listed::For(const CrawlVariant& v) const {
    return variants.count("all") || variants.count(VariantName(v) + "/*") || variants.count(PartName(v));
}

std::vector<Listed> ReadListed(const std::string& file) {
    std::vector<Listed> out;
    std::ifstream in(testenv::SourceDir() + "/tests/journeys/" + file);
    for (std::string line; std::getline(in, line);) {
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        for (std::string f; std::getline(ss, f, '|');) fields.push_back(Trim(f));
        if (fields.size() != 3) {
            ADD_FAILURE() << file << ": a line is \"what | variants | why\": " << line;
            continue;
        }
        Listed listed{fields[0], {}, fields[2]};
        std::stringstream vs(fields[1]);
        for (std::string v; std::getline(vs, v, ',');) listed.variants.insert(Trim(v));
        out.push_back(listed);
    }
    return out;
}

namespace {

// ---------------------------------------------------------------- editable controls

using Editable = Crawler::Editable;

// On the user-interface thread: the shown, enabled editable controls of a dialog.
std::vector<Editable> EditablesOf(wxWindow* dialog) {
    std::vector<Editable> out;
    // Hidden controls are counted too, so that a control keeps its key when an
    // edit shows or hides others.
    std::map<wxString, int> count;
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        wxString kind;
        if (dynamic_cast<wxCheckBox*>(w)) kind = wxT("check");
        else if (dynamic_cast<wxRadioButton*>(w)) kind = wxT("radio");
        else if (dynamic_cast<CCheckButton*>(w)) kind = wxT("switch");
        else if (auto* combo = dynamic_cast<wxComboBox*>(w))
            kind = combo->GetCount() > 0 ? wxT("choice") : (combo->IsEditable() ? wxT("text") : wxT("none"));
        else if (dynamic_cast<wxChoice*>(w)) kind = wxT("choice");
        else if (dynamic_cast<wxSpinCtrl*>(w)) kind = wxT("spin");
        else if (dynamic_cast<wxSlider*>(w) || dynamic_cast<CBitmapSlider*>(w)) kind = wxT("slider");
        else if (auto* text = dynamic_cast<wxTextCtrl*>(w))
            kind = text->IsEditable() && !text->IsMultiLine() ? wxT("text") : wxT("none");
        // A list of check boxes: the entries ticked are its value.
        else if (IsCheckList(w))
            kind = wxT("check list");
        // A list whose entries the dialog's buttons change (fields moved into a
        // list of chosen ones): its entries are its value.
        else if ((dynamic_cast<wxListBox*>(w) && !dynamic_cast<wxCheckListBox*>(w)) || dynamic_cast<CCmdListBox*>(w))
            kind = wxT("list");
        if (!kind.empty()) {
            const wxString cls = NameOf(w).BeforeFirst(' ');
            const int index = count[cls]++;
            const wxRect r = w->IsShownOnScreen() ? VisibleScreenRect(w) : wxRect();
            if (kind != wxT("none") && w->IsEnabled() && !r.IsEmpty())
                out.push_back({w, kind, Utf8(cls) + "#" + std::to_string(index), r});
            return;
        }
        for (wxWindow* c : w->GetChildren())
            if (!c->IsTopLevel()) walk(c);
    };
    walk(dialog);
    return out;
}

// On the user-interface thread: what an editable control shows.
wxString ValueOf(wxWindow* w) {
    if (IsCheckList(w)) return TickedEntries(w);
    if (auto* check = dynamic_cast<wxCheckBox*>(w)) return check->GetValue() ? wxT("on") : wxT("off");
    if (auto* radio = dynamic_cast<wxRadioButton*>(w)) return radio->GetValue() ? wxT("on") : wxT("off");
    if (auto* sw = dynamic_cast<CCheckButton*>(w)) return sw->GetCheck() ? wxT("on") : wxT("off");
    if (auto* combo = dynamic_cast<wxComboBox*>(w)) return combo->GetValue();
    if (auto* choice = dynamic_cast<wxChoice*>(w)) return choice->GetStringSelection();
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(w)) return wxString::Format(wxT("%d"), spin->GetValue());
    if (auto* slider = dynamic_cast<wxSlider*>(w)) return wxString::Format(wxT("%d"), slider->GetValue());
    if (auto* slider = dynamic_cast<CBitmapSlider*>(w)) return wxString::Format(wxT("%d"), slider->GetPos());
    if (auto* text = dynamic_cast<wxTextCtrl*>(w)) return text->GetValue();
    if (auto* list = dynamic_cast<wxListBox*>(w)) return wxJoin(list->GetStrings(), '|');
    // The formatting commands' list shows the editor's commands.
    if (dynamic_cast<CCmdListBox*>(w))
        if (auto* editor = dynamic_cast<CDataFormatatterDlg*>(wxGetTopLevelParent(w)))
            return editor->Model().List().JoinedCommands();
    return wxString();
}

std::map<std::string, wxString> ValuesOf(wxWindow* dialog) {
    std::map<std::string, wxString> values;
    if (!Alive(dialog)) return values;
    for (const Editable& e : EditablesOf(dialog)) values[e.key] = ValueOf(e.window);
    return values;
}

// The value a user types over a field's text to change it.
std::string EditedText(const wxString& value) {
    long n = 0;
    if (!value.empty() && value.ToLong(&n)) return std::to_string(n > 0 ? n - 1 : n + 1);
    return Utf8(value) + "7";
}

// The modal dialog in front when it is of that class (user-interface thread).
wxWindow* ModalOfClass(const std::string& dialogClass) {
    wxWindow* modal = ModalDialog();
    return modal && !FrontWindows().empty() && FrontWindows().front() == modal &&
                   Utf8(NameOf(modal).BeforeFirst(' ')) == dialogClass
               ? modal
               : nullptr;
}

// A tab-like button already chosen: pressing it again shows what it shows.
bool AlreadyChosen(wxWindow* w) {
    auto* tab = dynamic_cast<CSKinButtonBase*>(w);
    return tab && Alive(w) && tab->IsSelected();
}

// The drop-down mark of a menu button is a press target of its own (it offers the
// button's further choices): a control of kind "drop-down" where the button shows
// one, else none (user-interface thread).
ShownControl DropDownOf(const ShownControl& button) {
    ShownControl mark;
    auto* menu = Alive(button.window) ? dynamic_cast<CPngMenuButton*>(button.window) : nullptr;
    const wxRect area = menu && menu->IsShownOnScreen() ? menu->GetDropDownArea() : wxRect();
    if (area.IsEmpty()) return mark;
    mark = button;
    mark.kind = wxT("drop-down");
    mark.rect = wxRect(menu->ClientToScreen(area.GetTopLeft()), area.GetSize());
    if (!mark.label.EndsWith(wxT(" (drop-down mark)"))) mark.label += wxT(" (drop-down mark)");
    return mark;
}

// The controls with the drop-down mark of each menu button after the button.
std::vector<ShownControl> WithDropDowns(const std::vector<ShownControl>& controls) {
    std::vector<ShownControl> out;
    for (const ShownControl& c : controls) {
        out.push_back(c);
        if (c.kind == wxT("button"))
            if (const ShownControl mark = DropDownOf(c); mark.window) out.push_back(mark);
    }
    return out;
}

// The id that names a control in every run (user-interface thread), " 123": a
// skinned strip button's command, else its window's id unless the toolkit made
// that up (it differs with the order in which the windows were made), then none.
std::string StableId(wxWindow* w) {
    if (auto* skin = dynamic_cast<CSkinButton*>(w)) return " " + std::to_string(skin->GetButtonId());
    if (w->GetId() >= wxID_AUTO_LOWEST && w->GetId() <= wxID_AUTO_HIGHEST) return std::string();
    return " " + std::to_string(w->GetId());
}

// Where a control is now, as a user sees it (user-interface thread).
wxRect CurrentRect(const ShownControl& c) {
    if (!Alive(c.window)) return wxRect();
    return c.kind == wxT("drop-down") ? DropDownOf(c).rect : VisibleScreenRect(c.window);
}

// The popup page a window frames (a switch item's settings), or null.
CPageDlg* PopupPageOf(wxWindow* window) {
    CPageDlg* found = nullptr;
    std::function<void(wxWindow*)> look = [&](wxWindow* w) {
        if (auto* page = dynamic_cast<CPageDlg*>(w); page && page->GetFrame() == window && !found) found = page;
        for (wxWindow* c : w->GetChildren())
            if (!found) look(c);
    };
    look(window);
    return found;
}

// The range the simulated device gives for a command, from its answer to the
// command's range query ("" when it answers none).
std::string SimulatorRange(sim::CommandEngine& engine, const std::string& name) {
    const std::string frame = std::string("~") + sim::kSOH + "0000@" + name + "^;" + sim::kETX;
    const std::string reply = engine.Answer(frame);
    const auto at = reply.find(name), ack = reply.find(sim::kACK);
    return at == std::string::npos || ack == std::string::npos || ack < at ? std::string()
                                                                           : reply.substr(at + name.size(), ack - at - name.size());
}

// Whether the simulated device knows a command: its answer to the command's range
// query is acknowledged (the commands a device refuses or does not know are none
// of its settings).
bool SimulatorKnows(sim::CommandEngine& engine, const wxString& name) {
    const std::string frame = std::string("~") + sim::kSOH + "0000@" + Utf8(name) + "^;" + sim::kETX;
    const std::string reply = engine.Answer(frame);
    return reply.find(sim::kACK) != std::string::npos;
}

// Where the toolkit shows an entry of a list box, on the screen (empty when it is
// scrolled out of view).
wxRect ListBoxEntryRect(wxListBox* list, int index) {
    auto* scrolled = static_cast<GtkWidget*>(list->GetHandle());
    GtkWidget* view = scrolled && GTK_IS_BIN(scrolled) ? gtk_bin_get_child(GTK_BIN(scrolled)) : nullptr;
    if (!view || !GTK_IS_TREE_VIEW(view)) return wxRect();
    GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
    GdkRectangle cell;
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), path, nullptr, &cell);
    gtk_tree_path_free(path);
    int x = 0, y = 0, sx = 0, sy = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(view), cell.x, cell.y, &x, &y);
    if (!gtk_widget_translate_coordinates(view, scrolled, x, y, &sx, &sy)) return wxRect();
    wxRect r(list->GetScreenPosition() + wxPoint(sx, sy), wxSize(std::max(cell.width, 20), cell.height));
    r.Intersect(VisibleScreenRect(list));
    return r;
}

// A window that paints its text itself, with the text and how often it was painted.
struct DrawnLabel {
    wxString text;
    unsigned long paints = 0;
};

// The shown windows of the front that paint their own text (user-interface thread).
std::map<wxWindow*, DrawnLabel> DrawnLabels() {
    std::map<wxWindow*, DrawnLabel> out;
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        if (!w->IsShownOnScreen()) return;
        if (dynamic_cast<CLabel*>(w) || dynamic_cast<CSkinButtonWindow*>(w)) out[w] = {w->GetLabel(), PaintsOf(w)};
        for (wxWindow* c : w->GetChildren())
            if (!c->IsTopLevel()) walk(c);
    };
    for (wxWindow* w : FrontWindows()) walk(w);
    return out;
}

// The place of the program's menus (its own pop-ups, or the toolkit's) on the screen.
wxRect MenuRect(bool native) {
    wxRect r;
    if (native) {
        for (const ShownItem& item : NativeMenuItems()) r.Union(item.rect);
        return r;
    }
    std::vector<wxWindow*> front = FrontWindows();
    if (front.empty() || !MenuExPopupFromWindow(front.front())) return r;
    r = front.front()->GetScreenRect();
    for (const ShownItem& item : ItemsOf(front.front())) r.Union(item.rect);
    return r;
}

}  // namespace

wxString CrawlDeviceNode(CrawlDevice device) {
    switch (device) {
    case CrawlDevice::FixedReader: return wxT("ZEPH-VZ470");
    case CrawlDevice::OcrReader: return wxT("ZEPH-OCR200");
    case CrawlDevice::NetworkReader: return wxT("ZEPH-FR500_127.0.0.2");
    default: return wxT("ZEPH-HS100");
    }
}

std::string VariantName(const CrawlVariant& variant) {
    const std::string screen = (variant.screen ? std::string("-") + variant.screen : "") + (variant.leastSize ? "-least" : "");
    if (variant.home)
        return std::string(variant.language) + "-home" +
               (variant.device == CrawlDevice::NetworkReader ? "-network" + screen : std::string());
    if (variant.catalogue) return std::string(variant.language) + "-catalogue";
    if (variant.testFeatures) return std::string(variant.language) + "-test";
    if (variant.states) return std::string(variant.language) + "-states";
    const char* device = variant.device == CrawlDevice::OfflineModel  ? "-offline"
                         : variant.device == CrawlDevice::RfidReader  ? "-rfid"
                         : variant.device == CrawlDevice::FixedReader ? "-fixed"
                         : variant.device == CrawlDevice::OcrReader   ? "-ocr"
                                                                      : "-serial";
    return std::string(variant.language) + device + screen;
}

std::string PartName(const CrawlVariant& variant) {
    return VariantName(variant) + "/" + std::to_string(variant.part);
}

void PrintTo(const CrawlVariant& variant, std::ostream* out) { *out << PartName(variant); }

// ---------------------------------------------------------------- bookkeeping

int Crawler::PartOfUnit(const std::string& unit, int parts) {
    if (parts <= 1) return 1;
    // FNV-1a of the unit's name: the same part for the same unit on every run.
    uint32_t hash = 2166136261u;
    for (const unsigned char c : unit) hash = (hash ^ c) * 16777619u;
    return static_cast<int>(hash % static_cast<uint32_t>(parts)) + 1;
}

bool Crawler::Owns(const std::string& unit) {
    const CrawlVariant& v = GetParam();
    // A unit met inside another is that unit's work.
    if (m_unitDepth > 0) return true;
    const bool mine = v.parts <= 1 || PartOfUnit(unit, v.parts) == v.part;
    m_unitsMet.insert(unit);
    if (mine) m_unitsDone.insert(unit);
    Note((mine ? "UNIT " : "unit of another part: ") + unit);
    return mine;
}

void Crawler::Reach(const std::string& what, bool picture) {
    std::string path;
    for (const std::string& step : m_path) path += (path.empty() ? "" : " > ") + step;
    if (!m_reached.insert(what).second) return;
    m_reachedLog.push_back(what + "  <-  " + path);
    Note("REACHED " + what + "  <-  " + path);
    if (picture) Shot(what.substr(0, 60));
}

void Crawler::Failed(const std::string& what, int timeoutMs) {
    // Only the first: what follows a wait that never ended is that wait's doing.
    if (m_waitFailed || !ProgramRunning()) return;
    m_waitFailed = true;
    NotSeen(what + ", after " + m_lastInput, timeoutMs);
}

void Crawler::Gap(const std::string& rawId, const std::string& detail) {
    // The test's own folders differ from run to run: named by what they are.
    std::string id = rawId;
    for (const auto& [folder, name] : {std::pair{testenv::SettingsDir(), std::string("<settings>")},
                                       std::pair{testenv::ProgramDir(), std::string("<program>")}})
        for (size_t at; !folder.empty() && (at = id.find(folder)) != std::string::npos;) id.replace(at, folder.size(), name);
    if (!m_gaps.emplace(id, detail).second) return;
    Note("GAP " + id + "  (" + detail + ")");
    // A gap no list expects is shown in a picture of the screen as the crawl met it.
    bool listed = false;
    for (const Listed& k : ReadListed("known_gaps.txt")) listed = listed || (k.id == id && k.For(GetParam()));
    if (!listed) Shot("gap " + id.substr(0, 50));
}

std::string Crawler::FrontKey() {
    return OnUi<std::string>([] {
        std::string key;
        for (wxWindow* w : FrontWindows()) key += Utf8(NameOf(w)) + ";";
        return key;
    });
}

void Crawler::CheckPlacement(const wxRect& placed, const std::string& kind, const std::string& name) {
    // What reaches past the screen's edge holds texts and controls a user cannot reach.
    if (placed.IsEmpty() || wxRect(0, 0, Input().Width(), Input().Height()).Contains(placed)) return;
    Gap(kind + " beyond the screen: " + ClassOf(name),
        name + wxString::Format(" at %d,%d %dx%d", placed.x, placed.y, placed.width, placed.height).ToStdString());
}

void Crawler::CheckTexts(const std::string& where) {
    const bool english = std::string(GetParam().language) == "en";
    struct Finding {
        std::string id, detail;
    };
    const ShippedTexts& texts = *m_texts;
    const auto findings = OnUi<std::vector<Finding>>([&] {
        std::vector<Finding> out;
        if (english) {
            for (wxWindow* w : FrontWindows())
                for (const ShownText& t : ShownTexts(w))
                    if (HasCjk(t.text) && !ChineseInEveryLanguage(t.text))
                        out.push_back({"Chinese text in English: " + Utf8(t.where.BeforeFirst(' ')) + " \"" +
                                           Utf8(Plain(t.text).Left(30)) + "\"",
                                       Utf8(t.where)});
        }
        // The captions of the rows and groups of the shown pages: the text table
        // has their keys, and in Chinese no row shows its English text.
        for (wxWindow* w : FrontWindows()) {
            std::function<void(wxWindow*)> pages = [&](wxWindow* c) {
                if (!c->IsShownOnScreen()) return;
                auto* page = dynamic_cast<CPageDlg*>(c);
                for (CGroupNameXmlInfo* group : page && page->GetPageDescription() ? page->GetPageDescription()->m_groups
                                                                                   : std::vector<CGroupNameXmlInfo*>()) {
                    if (!group->m_captionKey.empty() && !texts.Has(group->m_captionKey))
                        out.push_back({"text missing: " + Utf8(group->m_captionKey), "group caption"});
                    for (CCmdNameXmlInfo* item : group->m_items) {
                        if (!item->m_langId.empty() && !texts.Has(item->m_langId))
                            out.push_back({"text missing: " + Utf8(item->m_langId),
                                           "row caption \"" + Utf8(item->m_friendlyText) + "\""});
                        auto* row = dynamic_cast<CControlBase*>(item->m_control);
                        const auto own = m_expect.englishOnly.find(item->m_commandName);
                        if (english || !row || !row->IsShown() || own == m_expect.englishOnly.end()) continue;
                        std::vector<ShownText> shown;
                        if (CLabel* label = row->GetLabel(); label && label->IsShownOnScreen())
                            shown.push_back({NameOf(label), label->GetLabel()});
                        if (wxWindow* value = row->GetValueWindow(); value && value->IsShownOnScreen())
                            for (const ShownText& t : ShownTexts(value)) shown.push_back(t);
                        for (const ShownText& t : shown)
                            if (own->second.count(Caption(t.text)))
                                out.push_back({"English text in Chinese: row " + Utf8(item->m_commandName) + " \"" +
                                                   Utf8(Caption(t.text)) + "\"",
                                               Utf8(t.where)});
                    }
                }
                for (wxWindow* k : c->GetChildren()) pages(k);
            };
            pages(w);
        }
        // Every text a user reads fits its control's room, in either language.
        for (wxWindow* w : FrontWindows())
            for (const TextFitFinding& f : TextsThatDoNotFit(w, m_fit)) out.push_back({f.id, f.detail});
        // The Chinese program shows none of the English table's texts that the
        // Chinese table gives otherwise, nor the toolkit's own English.
        if (!english)
            for (wxWindow* w : FrontWindows())
                for (const ShownText& t : ShownTexts(w))
                    if (m_englishOnly.count(ComparedText(t.text)) && !SameInEveryLanguage(t))
                        out.push_back({"English text in Chinese: " + Utf8(t.where.BeforeFirst(' ')) + " \"" +
                                           Utf8(ComparedText(t.text).Left(40)) + "\"",
                                       Utf8(t.where)});
        return out;
    }, "the shown texts");
    for (const Finding& f : findings) Gap(f.id, where + ": " + f.detail);
    CheckPictures(where);
    CheckUnshowable(where);
    PullReads(where);
    // The lists, tables, trees and logs shown there, as a user scrolls them.
    CheckLists(where);
    CheckRowsInReach(where);
}

void Crawler::CheckNotEnglish(const wxString& text, const std::string& what, const std::string& where) {
    if (std::string(GetParam().language) == "en" || !m_englishOnly.count(ComparedText(text))) return;
    Gap("English text in Chinese: " + what + " \"" + Utf8(ComparedText(text).Left(40)) + "\"", where);
}

void Crawler::CheckPictures(const std::string& where) {
    const std::vector<wxString> missing =
        OnUi<std::vector<wxString>>([] { return CImageLoadMnt::Instance()->PathsNotFound(); });
    // Named below the program's folder, which differs from run to run.
    const wxString program = wxString::FromUTF8(testenv::ProgramDir() + "/");
    for (size_t i = m_picturesSeen; i < missing.size(); ++i) {
        wxString path = missing[i];
        path.Replace(program, wxString());
        Gap("picture not found: " + Utf8(path), where);
    }
    m_picturesSeen = missing.size();
}

void Crawler::CheckShownPages(const std::string& where) {
    struct PageSeen {
        wxString name;
        int rows = 0;  // setting rows shown
    };
    const auto pages = OnUi<std::vector<PageSeen>>([] {
        std::vector<PageSeen> out;
        for (wxWindow* w : FrontWindows()) {
            std::function<void(wxWindow*)> look = [&](wxWindow* c) {
                if (!c->IsShownOnScreen()) return;
                if (auto* page = dynamic_cast<CPageDlg*>(c); page && page->GetPageDescription()) {
                    // The windows of the page's setting rows, its tab pages' among them.
                    std::set<wxWindow*> rowWindows;
                    std::function<void(const CPageXmlInfo*)> rows = [&](const CPageXmlInfo* description) {
                        for (CGroupNameXmlInfo* group : description->m_groups) {
                            for (CCmdNameXmlInfo* item : group->m_items)
                                if (auto* row = dynamic_cast<CControlBase*>(item->m_control)) {
                                    if (row->GetLabel()) rowWindows.insert(row->GetLabel());
                                    if (row->GetValueWindow()) rowWindows.insert(row->GetValueWindow());
                                }
                            for (const CPageXmlInfo* tab : group->m_tabPages) rows(tab);
                        }
                    };
                    rows(page->GetPageDescription());
                    PageSeen seen{page->GetPageDescription()->m_name};
                    std::function<void(wxWindow*)> count = [&](wxWindow* k) {
                        for (wxWindow* r : k->GetChildren()) {
                            if (!r->IsShownOnScreen() || !IsVisible(r)) continue;
                            if (rowWindows.count(r)) ++seen.rows;
                            count(r);
                        }
                    };
                    count(page);
                    out.push_back(seen);
                }
                for (wxWindow* k : c->GetChildren()) look(k);
            };
            look(w);
        }
        return out;
    });
    for (const PageSeen& p : pages) {
        m_pagesVisited.insert(p.name);
        if (p.rows == 0) Gap("page without a setting row: " + Utf8(p.name), where);
    }
}

void Crawler::NotChecked(const std::string& dialogClass, const std::string& reason) {
    // A dialog checked once stays checked; a reason is kept until a check runs.
    auto [it, fresh] = m_okChecks.emplace(dialogClass, reason);
    if (!fresh && !it->second.empty()) it->second = reason;
    Note("  OK of " + dialogClass + " not checked: " + reason);
}

void Crawler::CancelNotChecked(const std::string& dialogClass, const std::string& reason) {
    auto [it, fresh] = m_cancelChecks.emplace(dialogClass, reason);
    if (!fresh && !it->second.empty()) it->second = reason;
    Note("  Cancel of " + dialogClass + " not checked: " + reason);
}

// ---------------------------------------------------------------- input

void Crawler::CheckWatch() {
    std::string path;
    for (const std::string& step : m_path) path += (path.empty() ? "" : " > ") + step;
    for (const UnhandledEvent& e : TakeUnhandled())
        if (!UnhandledExpected(e))
            Gap("click no window takes: " + Utf8(e.kind) + " " + std::to_string(e.id) + " from " +
                    Utf8(e.source.BeforeFirst('"').Trim()),
                path + ": " + m_lastInput + " (" + Utf8(e.source) + ")");
}

void Crawler::Send(const std::string& step, const std::function<void()>& input) {
    // What an earlier input left is that input's; this one's events follow it.
    CheckWatch();
    m_lastInput = step;
    m_quiet = false;
    input();
    CheckWatch();
}

void Crawler::SendClick(const wxPoint& at, const std::string& step, wxWindow* target) {
    Send(step, [&] { ClickAtPoint(at, step, 1, target); });
}

void Crawler::SendClickSpot(const Spot& spot, const std::string& step) {
    Send(step, [&] { ClickAt(spot, step); });
}

void Crawler::SendKey(const char* key, const char* modifier) {
    Send(std::string("key ") + key, [&] { Key(key, modifier); });
}

void Crawler::SendType(const std::string& text) {
    Send("typing " + text, [&] { Type(text); });
}

void Crawler::SendWheel(const wxPoint& at, int turns) {
    Send("wheel", [&] { Wheel(at, false, turns); });
}

void Crawler::SendDismissMenus() {
    Send("a click beside the menu", [&] { DismissMenus(); });
}

void Crawler::SendClickBeside(wxWindow* window) {
    // A window that goes when it loses the focus goes with a click beside it, at
    // the main window's bottom edge.
    const auto [r, main] = OnUi<std::pair<wxRect, wxRect>>([&] {
        return std::make_pair(Alive(window) ? window->GetScreenRect() : wxRect(),
                              ProgramWindow() ? ProgramWindow()->GetScreenRect() : wxRect());
    });
    const int x = r.GetRight() + 40 < main.GetRight() ? r.GetRight() + 40 : std::max(r.x - 40, main.x + 12);
    SendClick(wxPoint(x, main.GetBottom() - 12), "beside the window, to leave it");
}

void Crawler::SendCloseRequest(wxWindow* window) {
    const unsigned long xid = OnUi<unsigned long>([&] { return Alive(window) ? XidOf(window) : 0UL; });
    if (!xid) return;
    Send("the title bar's close request", [&] {
        // What a window manager sends when the title bar's close button is pressed.
        Note("close with the title bar's close request");
        Display* display = Input().Raw();
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = xid;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, xid, False, NoEventMask, &event);
        Input().Sync();
        Settle();
    });
}

// ---------------------------------------------------------------- pressing

std::string Crawler::ClipboardText() {
    // Asked as any other program asks the clipboard's owner: the program answers
    // from its event loop.
    const std::string text = Input().ClipboardText(10000);
    return text;
}

Crawler::Seen Crawler::Look() {
    Seen seen;
    seen.state = OnUi<std::string>([] { return SeenBehindMenus(); });
    seen.front = OnUi<std::string>([] { return FrontBehindMenus(); });
    seen.menus = OnUi<std::string>([] { return MenusOpen(); });
    seen.native = OnUi<std::string>([] {
        return NativeDialogShown() ? "dialog " + Utf8(FrontNativeDialog().title) + ": " + Utf8(FrontNativeDialog().text)
                                   : std::string();
    });
    CheckUnshowableIn(seen.state + "\n" + seen.native, "after " + m_lastInput);
    // The image panel asks for images by itself while it plays: what a press does
    // to it shows in the image view, not in its image requests.
    for (sim::ScannerSim* d : {Scanner(), NetworkReader(), RfidReader(), FixedReader(), OcrReader()})
        for (const std::string& frame : Frames(d))
            if (frame.find("@IMGGET") == std::string::npos) {
                ++seen.frames;
                seen.lastFrame = frame;
            }
    seen.clipboard = ClipboardText();
    seen.documents = OpenedDocuments().size();
    // The files below the program's folders (settings, exports, logs) with their
    // sizes and times.
    for (const std::string& root : {testenv::SettingsDir(), testenv::ProgramDir()}) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            std::error_code e;
            if (!it->is_regular_file(e)) continue;
            const auto size = it->file_size(e);
            const auto time = it->last_write_time(e).time_since_epoch().count();
            seen.files[it->path().string()] = std::to_string(size) + "@" + std::to_string(time);
        }
    }
    return seen;
}

Crawler::Outcome Crawler::Compare(const Seen& before, const Seen& after) {
    Outcome o;
    if (!after.menus.empty() && after.menus != before.menus) {
        o.what = "menu: " + after.menus.substr(0, 80);
    } else if (before.front != after.front || before.native != after.native) {
        o.what = "in front: " + (after.native.empty() ? after.front : "the toolkit's " + after.native.substr(0, 80)) +
                 " (before: " + (before.native.empty() ? before.front : "the toolkit's " + before.native.substr(0, 80)) +
                 ")";
    } else if (before.frames != after.frames) {
        o.what = std::to_string(after.frames - before.frames) + " frames to the device, the last " + after.lastFrame.substr(0, 60);
    } else if (before.documents != after.documents) {
        o.what = "a document handed to the desktop's opener";
    } else if (before.clipboard != after.clipboard) {
        o.what = "the clipboard holds \"" + after.clipboard.substr(0, 60) + "\"";
    } else if (before.files != after.files) {
        for (const auto& [file, stamp] : after.files)
            if (!before.files.count(file) || before.files.at(file) != stamp) o.what = "written: " + file;
        if (o.what.empty()) o.what = "a file removed";
    } else if (before.state != after.state) {
        // The first line that differs says what the windows show now.
        std::istringstream a(before.state), b(after.state);
        std::string la, lb;
        while (std::getline(b, lb)) {
            if (!std::getline(a, la)) la.clear();
            if (la != lb) break;
        }
        o.what = "shown: " + lb.substr(0, 120);
    }
    o.changed = !o.what.empty();
    return o;
}

Crawler::Outcome Crawler::Press(const wxPoint& at, const std::string& what, const std::string& gapWhere,
                                bool expectEffect, wxWindow* target) {
    ++m_presses;
    if (target && OnUi<bool>([&] { return AlreadyChosen(target); })) expectEffect = false;
    // The pointer aside, so that neither a hover look nor a tool tip is taken for
    // what the press shows.
    Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
    if (!m_quiet) WaitQuiet();
    CheckWatch();
    const Seen before = Look();
    const std::map<wxWindow*, DrawnLabel> labels = OnUi<std::map<wxWindow*, DrawnLabel>>(DrawnLabels);
    SendClick(at, what, target);
    if (ProgramRunning()) {
        Input().MoveTo(Input().Width() - 1, Input().Height() - 1);
        WaitQuiet();
    }
    CheckWatch();
    Outcome outcome = Compare(before, Look());
    // A document handed to the desktop opens in a program of its own: the opener
    // the program started has taken it once it has ended.
    if (!outcome.changed && expectEffect) {
        if (!Poll([] { return !DesktopOpenerRunning(); }, 20000)) Note("  the desktop's opener still runs after 20 s");
        if (OpenedDocuments().size() > before.documents) outcome = {true, "a document handed to the desktop's opener"};
    }
    if (!outcome.changed && expectEffect && m_effectShownLater)
        if (const std::string later = m_effectShownLater(); !later.empty()) outcome = {true, later};
    if (outcome.changed) Note("  effect: " + outcome.what);
    // A text the press changed in a window that paints itself is drawn anew.
    for (const auto& entry : labels) {
        // Named copies: a structured binding cannot be captured by the lambdas below.
        wxWindow* const window = entry.first;
        const auto& was = entry.second;
        const wxString now = OnUi<wxString>([&] {
            return Alive(window) && window->IsShownOnScreen() ? window->GetLabel() : was.text;
        });
        if (now == was.text) continue;
        if (!Poll([&] { return !Alive(window) || PaintsOf(window) > was.paints; }, 3000))
            Gap("text changed and not drawn: " + ClassOf(Utf8(OnUi<wxString>([&] { return NameOf(window); }))) + " \"" +
                    Utf8(Plain(now).Left(40)) + "\"",
                what + ": the window shows \"" + Utf8(Plain(was.text).Left(40)) + "\" until it is painted again");
    }
    if (expectEffect && !outcome.changed) {
        if (!NoEffectExpected(gapWhere, GetParam().device == CrawlDevice::OfflineModel))
            Gap("click without effect: " + gapWhere,
                what + ": once the program was done, no window had opened, closed or changed what it shows, no frame "
                       "had gone to the device and no file had been written");
        else if (m_actedAgain.insert(gapWhere).second)
            PressWhereItMustAct(gapWhere, target);
    } else if (expectEffect && MustActOnce(gapWhere) && m_actedAgain.insert(gapWhere).second) {
        // Whatever the crawl's order left, these are judged once where they must act.
        PressWhereItMustAct(gapWhere, target);
    }
    PullReads(what);
    return outcome;
}

bool Crawler::ClickShownId(int id, const std::string& step) {
    const Control c = OnUi<Control>([&] {
        for (wxWindow* w : FrontWindows())
            for (const Control& k : ControlsOf(w))
                if (k.id == id && k.window->IsEnabled()) return k;
        return Control();
    });
    if (!c.window) return false;
    SendClick(c.Centre(), step, c.window);
    WaitQuiet();
    return true;
}

bool Crawler::ChooseListEntry(int listId, int index, const std::string& step) {
    const wxRect r = OnUi<wxRect>([&] {
        auto* list = InFront<wxListBox>(listId);
        return list && index < int(list->GetCount()) ? ListBoxEntryRect(list, index) : wxRect();
    });
    if (r.IsEmpty()) return false;
    SendClick(wxPoint(r.x + 12, r.y + r.height / 2), step);
    WaitQuiet();
    return OnUi<bool>([&] {
        auto* list = InFront<wxListBox>(listId);
        return list && list->GetSelection() == index;
    });
}

namespace {

// What a list box of the front window shows: its entries and the chosen one.
struct ListSeen {
    std::vector<wxString> entries;
    int chosen = -1;
};

ListSeen ListOf(int listId) {
    ListSeen seen;
    if (auto* list = InFront<wxListBox>(listId)) {
        for (const wxString& s : list->GetStrings()) seen.entries.push_back(s);
        seen.chosen = list->GetSelection();
    }
    return seen;
}

CImageDeviceBarCodeStatic* ShownImageView() {
    CDeviceMainDlg* window = ShownDeviceWindow();
    return window && window->ImagePanel() && window->ImagePanel()->View() &&
                   window->ImagePanel()->View()->IsShownOnScreen()
               ? window->ImagePanel()->View()
               : nullptr;
}

}  // namespace

void Crawler::PressWhereItMustAct(const std::string& where, wxWindow* target) {
    if (!ProgramRunning() || !target) return;
    const std::string step = "again, where it must act: " + where;
    Note(step);
    auto pressTarget = [&] {
        const wxRect r = OnUi<wxRect>([&] { return Alive(target) && target->IsEnabled() ? VisibleScreenRect(target) : wxRect(); });
        if (r.IsEmpty()) return false;
        SendClick(wxPoint(r.x + r.width / 2, r.y + r.height / 2), step, target);
        WaitQuiet();
        return true;
    };
    auto notAble = [&](const std::string& why) { Gap("press that could not be made again where it must act: " + where, why); };
    // The image toolbar's zoom out and restore: an image zoomed in first.
    if (where == "configuration window / CPlayButton 1014" || where == "configuration window / CPlayButton 1018") {
        if (!OnUi<bool>([] { return ShownImageView() && ShownImageView()->HasImage(); }))
            ClickShownId(CImageControlPlayDlg::ID_GET, "get an image");
        Poll([] { return ShownImageView() && ShownImageView()->HasImage(); }, 20000);
        ClickShownId(CImageControlPlayDlg::ID_ZOOM_IN, "zoom in");
        ClickShownId(CImageControlPlayDlg::ID_ZOOM_IN, "zoom in");
        const int before = OnUi<int>([] { return ShownImageView() ? ShownImageView()->ZoomStep() : -1; });
        if (before <= 0) return notAble("no image zoomed in: the step is " + std::to_string(before));
        if (!pressTarget()) return notAble("the button is not shown");
        const int after = OnUi<int>([] { return ShownImageView() ? ShownImageView()->ZoomStep() : -1; });
        const bool restore = where.back() == '8';
        if (restore ? after != 0 : after != before - 1)
            Gap("press without its effect where it must act: " + where,
                std::string(restore ? "restore" : "zoom out") + " at zoom step " + std::to_string(before) +
                    " left the step at " + std::to_string(after));
        return;
    }
    // The print preview's actual size: zoomed in first.
    if (where == "CPreviewPrintDlg / CPngFixHeightButton 1576") {
        auto zoom = [] {
            const std::vector<wxWindow*> front = FrontWindows();
            auto* preview = front.empty() ? nullptr : dynamic_cast<CPreviewPrintDlg*>(front.front());
            return preview && preview->View() ? preview->View()->Zoom() : -1.0f;
        };
        ClickShownId(CPreviewPrintDlg::kZoomInId, "zoom in");
        const float before = OnUi<float>(zoom);
        if (before <= 1.0f) return notAble("the preview did not zoom in: " + std::to_string(before));
        if (!pressTarget()) return notAble("the button is not shown");
        const float after = OnUi<float>(zoom);
        if (after != 1.0f)
            Gap("press without its effect where it must act: " + where,
                "actual size at zoom " + std::to_string(before) + " left it at " + std::to_string(after));
        return;
    }
    // The licence dialog's <<, up and down: a row in the middle of at least three chosen.
    const int id = OnUi<int>([&] { return Alive(target) ? target->GetId() : 0; });
    if (where.rfind("CDriverLicenseInfoDlg / ", 0) == 0 &&
        (id == CDriverLicenseInfoDlg::kRemoveId || id == CDriverLicenseInfoDlg::kUpId || id == CDriverLicenseInfoDlg::kDownId)) {
        for (int entry = 0; entry < 6 && ListOf(CDriverLicenseInfoDlg::kChosenId).entries.size() < 3; ++entry)
            if (ChooseListEntry(CDriverLicenseInfoDlg::kDataFieldsId, entry, "choose a field"))
                ClickShownId(CDriverLicenseInfoDlg::kAddId, "add the field");
        const ListSeen first = OnUi<ListSeen>([] { return ListOf(CDriverLicenseInfoDlg::kChosenId); });
        if (first.entries.size() < 3) return notAble("the chosen list holds " + std::to_string(first.entries.size()) + " entries");
        const int middle = int(first.entries.size()) / 2;
        if (!ChooseListEntry(CDriverLicenseInfoDlg::kChosenId, middle, "choose the middle entry"))
            return notAble("the middle entry could not be chosen");
        const ListSeen before = OnUi<ListSeen>([] { return ListOf(CDriverLicenseInfoDlg::kChosenId); });
        if (!pressTarget()) return notAble("the button is not shown");
        const ListSeen after = OnUi<ListSeen>([] { return ListOf(CDriverLicenseInfoDlg::kChosenId); });
        std::vector<wxString> expected = before.entries;
        int chosen = middle;
        if (id == CDriverLicenseInfoDlg::kRemoveId) {
            expected.erase(expected.begin() + middle);
            chosen = -2;  // any
        } else {
            const int to = id == CDriverLicenseInfoDlg::kUpId ? middle - 1 : middle + 1;
            std::swap(expected[size_t(middle)], expected[size_t(to)]);
            chosen = to;
        }
        auto joined = [](const std::vector<wxString>& v) { return Utf8(wxJoin(wxArrayString(v.size(), v.data()), '|')); };
        if (after.entries != expected || (chosen != -2 && after.chosen != chosen)) {
            const std::string kind = id == CDriverLicenseInfoDlg::kRemoveId ? "removed" : id == CDriverLicenseInfoDlg::kUpId ? "moved up" : "moved down";
            Gap("press without its effect where it must act: " + where,
                "entry " + std::to_string(middle) + " of " + joined(before.entries) + " " + kind + ": shows " +
                    joined(after.entries) + " with entry " + std::to_string(after.chosen) + " chosen, not " +
                    joined(expected) + (chosen >= 0 ? " with entry " + std::to_string(chosen) : std::string()));
        }
        return;
    }
    // The command search: a text that a setting's caption holds.
    if (where == "CCmdSearchDlg / CCancelButton 1649") {
        const wxString caption = OnUi<wxString>([] {
            auto* tree = InFront<wxTreeCtrl>(CCmdSearchDlg::kSettingsTree);
            if (!tree || !tree->GetRootItem().IsOk()) return wxString();
            // The first setting: the first item without children, below a page.
            std::function<wxString(wxTreeItemId, int)> leaf = [&](wxTreeItemId id, int depth) -> wxString {
                wxTreeItemIdValue cookie;
                wxTreeItemId child = tree->GetFirstChild(id, cookie);
                if (!child.IsOk()) return depth >= 2 ? tree->GetItemText(id) : wxString();
                for (; child.IsOk(); child = tree->GetNextChild(id, cookie))
                    if (const wxString found = leaf(child, depth + 1); !found.empty()) return found;
                return wxString();
            };
            return leaf(tree->GetRootItem(), 0);
        });
        if (caption.empty()) return notAble("the settings tree shows no setting");
        // The tree names a setting by its caption and its command ("Working antennas_URFANU"):
        // a user searches for the caption, in Chinese for the command (the crawl's
        // keyboard types no run of Chinese characters).
        wxString searched = Plain(caption);
        if (const wxString command = searched.AfterLast('_'); searched.Contains(wxT("_")) && !command.empty() &&
                                                               command == command.Upper())
            searched = std::string(GetParam().language) == "en" ? searched.BeforeLast('_') : command;
        const wxRect field = OnUi<wxRect>([] {
            auto* edit = InFront<wxTextCtrl>(CCmdSearchDlg::kSearchEdit);
            return edit ? VisibleScreenRect(edit) : wxRect();
        });
        if (field.IsEmpty()) return notAble("the search field is not shown");
        SendClick(wxPoint(field.x + field.width / 2, field.y + field.height / 2), "the search field");
        SendKey("a", "Control_L");
        SendType(Utf8(searched));
        const wxString typed = OnUi<wxString>([] {
            auto* edit = InFront<wxTextCtrl>(CCmdSearchDlg::kSearchEdit);
            return edit ? edit->GetValue() : wxString();
        });
        if (typed != searched) return notAble("the search field holds \"" + Utf8(typed) + "\" after typing");
        if (!pressTarget()) return notAble("the search button is not shown");
        const int found = OnUi<int>([] {
            auto* results = InFront<wxListCtrl>(CCmdSearchDlg::kResultList);
            return results ? results->GetItemCount() : -1;
        });
        if (found <= 0)
            Gap("press without its effect where it must act: " + where,
                "a search for \"" + Utf8(searched) + "\", a setting the tree shows, lists nothing");
        return;
    }
    PressInStateWhereItMustAct(where);
}

bool Crawler::WaitForDevice() {
    // The device's worker has taken what was asked of it and run a whole pass
    // since: its answer (a message, a changed value) is on its way to the windows.
    // A message the worker shows waits for the user, and so does the worker.
    struct State {
        bool worker = false;
        bool pending = false;
        bool message = false;
        uint64_t passes = 0;
        std::string front;
    };
    auto read = [] {
        State s;
        for (wxWindow* w : FrontWindows()) s.front += Utf8(NameOf(w)) + ";";
        // A message, or a wait dialog that shows the work's progress itself.
        s.message = NativeDialogShown() || dynamic_cast<CMyMsgBox*>(ModalDialog()) != nullptr ||
                    dynamic_cast<CWaitDlg*>(ModalDialog()) != nullptr;
        CDeviceMainDlg* device = ShownDeviceWindow();
        if (!device || device->Worker().Finished()) return s;
        // A read test runs in one pass of the worker until the user stops it: what
        // is asked meanwhile waits for its end, not the crawl.
        if (device->QuickPane() && (device->QuickPane()->TriggerRunning() || device->QuickPane()->TestRunning()))
            return s;
        // So does the decoder evaluation, whose tool the worker serves while it is open.
        if (dynamic_cast<CAlgorithmTestDlg*>(ModalDialog())) return s;
        s.worker = true;
        s.passes = device->Worker().Passes();
        for (int r = 0; r < static_cast<int>(DeviceRequest::Count); ++r)
            s.pending = s.pending || device->Worker().IsRequested(static_cast<DeviceRequest>(r));
        return s;
    };
    const State first = OnUi<State>(read);
    if (!first.worker) return false;
    if (!Poll(
            [&] {
                const State now = read();
                return !now.worker || now.message || now.front != first.front ||
                       (!now.pending && now.passes >= first.passes + 2);
            },
            60000))
        Failed("the device's worker ending its requests (" + first.front + ")", 60000);
    return true;
}

void Crawler::WaitQuiet() {
    if (!ProgramRunning()) return;
    Settle();
    bool waited = WaitForDevice();
    // The home page's refresh of its list and the rebuild that follows it.
    auto homeDone = [] {
        CVendrixDlg* main = ProgramWindow();
        CHomePageDlg* home = HomePage();
        return !main || !home || main->Dispatcher().CurrentPage() != main->HomePage() ||
               (!home->RefreshRunning() && !home->RebuildPending());
    };
    if (!OnUi<bool>(homeDone)) {
        waited = true;
        if (!Poll(homeDone, 60000)) Failed("the home page's refresh of its device list ending", 60000);
    }
    // What the device's answer or the refresh posted.
    if (waited) Settle();
    m_quiet = true;
}

// ---------------------------------------------------------------- front windows

void Crawler::HandleFront(int depth, const Reopen& reopen) {
    if (depth > 6 || !ProgramRunning()) return;
    // Native dialogs (file choosers, the toolkit's message boxes): noted, then cancelled.
    if (OnUi<bool>([] { return NativeDialogShown(); })) {
        // Its place is judged once the X server shows it.
        NativeDialog native;
        Poll([&] { return !(native = FrontNativeDialog()).rect.IsEmpty() || !native.shown; }, 5000);
        const std::string name = "toolkit dialog \"" + Utf8(native.title) + "\"";
        Reach(name + (native.message ? " \"" + Utf8(native.text) + "\"" : ""), true);
        CheckPlacement(native.rect, "message box", name);
        // The toolkit's own message box shows what the program left to the
        // toolkit's log (a failed file open), in the toolkit's words: not a
        // message for a user.
        if (native.message && (native.title.Contains(wxT("Error")) || native.title.Contains(wxT("Warning")) ||
                               native.title.Contains(wxT("Information"))))
            Gap("toolkit error box: " + Utf8(native.text), Utf8(native.title));
        if (std::string(GetParam().language) == "en" && (HasCjk(native.text) || HasCjk(native.title)))
            Gap("Chinese text in English: message box \"" + Utf8(native.text.Left(30)) + "\"", Utf8(native.title));
        CheckNotEnglish(native.title, "toolkit dialog title", name);
        if (native.message) CheckNotEnglish(native.text, "toolkit message", name);
        CheckPictures(name);
        for (int i = 0; i < 3 && OnUi<bool>([] { return NativeDialogShown(); }); ++i) {
            SendKey("Escape");
            WaitQuiet();
        }
        return;
    }
    if (!OnUi<std::vector<ShownItem>>([] { return NativeMenuItems(); }).empty()) {
        Reach("toolkit menu", true);
        CheckPlacement(OnUi<wxRect>([] { return MenuRect(true); }), "menu", "toolkit menu");
        SendDismissMenus();
        return;
    }
    struct Front {
        wxWindow* window = nullptr;
        bool menu = false;
        bool messageBox = false;
        bool wait = false;
        bool modal = false;
        std::string name;
        std::string text;
        wxRect rect;  // empty for a maximised window, which the window manager fits to the screen
    };
    const Front front = OnUi<Front>([] {
        Front f;
        std::vector<wxWindow*> windows = FrontWindows();
        if (windows.empty() || windows.front() == ProgramWindow()) return f;
        f.window = windows.front();
        f.menu = MenuExPopupFromWindow(f.window) != nullptr;
        f.wait = dynamic_cast<CWaitDlg*>(f.window) != nullptr;
        f.name = Utf8(NameOf(f.window));
        auto* top = dynamic_cast<wxTopLevelWindow*>(f.window);
        f.rect = f.menu ? MenuRect(false) : top && top->IsMaximized() ? wxRect() : f.window->GetScreenRect();
        auto* dialog = dynamic_cast<wxDialog*>(f.window);
        f.modal = dialog && dialog->IsModal();
        if (auto* box = dynamic_cast<CMyMsgBox*>(f.window)) {
            f.messageBox = true;
            f.text = Utf8(box->TextLabel()->GetLabel());
        }
        return f;
    });
    if (!front.window) return;
    // A window an outer step is handling stays its business.
    if (std::find(m_open.begin(), m_open.end(), front.window) != m_open.end()) return;
    if (front.wait) {
        // A wait dialog goes by itself when its work ends. One that offers its stop
        // button runs until the user stops it (an inventory): stopped, it must go.
        Reach("wait " + front.name, false);
        const Control stop = OnUi<Control>([&] {
            auto* wait = dynamic_cast<CWaitDlg*>(front.window);
            for (const Control& c : Alive(front.window) ? ControlsOf(front.window) : std::vector<Control>())
                if (wait && c.window == wait->StopButton()) return c;
            return Control();
        });
        if (stop.window) SendClick(stop.Centre(), "stop the wait", stop.window);
        if (!Poll([&] { return !Alive(front.window) || !front.window->IsShown(); }, 90000))
            Gap("wait that never ends: " + ClassOf(front.name), stop.window ? "stopped, still there after 90 s" : "after 90 s");
        WaitQuiet();
        return;
    }
    if (front.menu) {
        Reach("menu " + front.name, true);
        CheckPlacement(front.rect, "menu", front.name);
        CheckTexts("menu " + front.name);
        SendDismissMenus();
        return;
    }
    if (front.messageBox) {
        Reach("message box \"" + front.text.substr(0, 80) + "\"", false);
        CheckPlacement(front.rect, "message box", front.name);
        CheckTexts("message box");
        CloseExplored(front.window, depth);
        return;
    }
    if (OnUi<bool>([&] { return PopupPageOf(front.window) != nullptr; })) {
        // A page in a window of its own (a switch item's settings): a page as any,
        // its rows edited, gone when the user clicks elsewhere.
        Reach("popup page " + front.name, true);
        CheckPlacement(front.rect, "window", front.name);
        CheckShownPages("popup page");
        CheckTexts("popup page");
        if (JudgeOnly()) LeavePopupPage(front.window, front.name);
        else CrawlPopupPage(front.window, front.name, reopen);
        return;
    }
    Reach("window " + front.name, true);
    ++m_windows;
    CheckPlacement(front.rect, "window", front.name);
    CheckTexts(front.name);
    CheckShownPages(front.name);
    if (JudgeOnly()) {
        // Judged as it shows, then closed as a user closes it.
        CloseExplored(front.window, depth);
        return;
    }
    // The window is the crawl's from here: what its menus' items leave in front is
    // this window, not one to handle anew.
    m_open.push_back(front.window);
    CrawlContextMenus(front.name, depth);
    ExploreDialog(front.window, depth);
    CheckLists(front.name);  // what its controls filled in
    CloseExplored(front.window, depth);
    m_open.pop_back();
    if (front.modal) CheckOkKeepsEdits(ClassOf(front.name), reopen, m_path.empty() ? "" : m_path.back(), depth);
}

void Crawler::CloseExplored(wxWindow* window, int depth) {
    auto shown = [&] { return OnUi<bool>([&] { return Alive(window) && window->IsShown(); }); };
    auto answerQuestions = [&] {
        // A question on closing (unsaved changes, are you sure): answered as any window in front.
        for (int i = 0; i < 3 && OnUi<bool>([&] {
                            if (NativeDialogShown()) return true;
                            std::vector<wxWindow*> f = FrontWindows();
                            return !f.empty() && f.front() != window && f.front() != ProgramWindow();
                        });
             ++i)
            HandleFront(depth + 1, nullptr);
    };
    const std::string name = Utf8(OnUi<wxString>([&] { return Alive(window) ? NameOf(window) : wxString(); }));
    // Its Cancel first: it must close the window, or ask before it does.
    const Control cancel = OnUi<Control>([&] {
        for (const Control& k : Alive(window) ? ControlsOf(window) : std::vector<Control>())
            if (k.kind == wxT("button") && IsCancelLike(k.label, k.id)) return k;
        return Control();
    });
    if (cancel.window && shown()) {
        // Judged as any press: it must close the window or show why not.
        const std::string step = "close with \"" + Utf8(cancel.label) + "\"";
        const Outcome outcome = Press(cancel.Centre(), step, std::string(), false, cancel.window);
        if (shown() && !outcome.changed)
            Gap("Cancel that leaves its window open: " + ClassOf(name) + " / " + Utf8(cancel.className) + " " +
                    std::to_string(cancel.id),
                step + ": the window stays, nothing shown, nothing changed");
        answerQuestions();
    }
    // Then as a user closes a window without a Cancel (or whose Cancel kept it).
    for (int attempt = 0; attempt < 3 && shown(); ++attempt) {
        if (attempt == 0) {
            SendCloseRequest(window);
        } else if (attempt == 1) {
            SendClickBeside(window);
        } else {
            const Control ok = OnUi<Control>([&] {
                for (const Control& k : Alive(window) ? ControlsOf(window) : std::vector<Control>())
                    if (k.kind == wxT("button") && IsOkLike(k.label, k.id)) return k;
                return Control();
            });
            if (ok.window) SendClick(ok.Centre(), "close with \"" + Utf8(ok.label) + "\"", ok.window);
        }
        WaitQuiet();
        answerQuestions();
    }
    if (shown())
        Gap("window that does not close: " + ClassOf(name),
            "neither its Cancel nor a close request nor a click beside it nor its OK closed it");
}

void Crawler::Edit(const Editable& e, const wxString& was) {
    const std::string step = "edit " + e.key;
    if (e.kind == wxT("radio") || e.kind == wxT("check") || e.kind == wxT("switch")) {
        SendClick(e.Centre(), step, e.window);
    } else if (e.kind == wxT("choice")) {
        // The toolkit's list opens: the next entry, or the one before the last.
        const bool last = OnUi<bool>([&] {
            auto* choice = static_cast<wxChoice*>(e.window);
            return choice->GetSelection() + 1 >= static_cast<int>(choice->GetCount());
        });
        SendClick(e.Centre(), step, e.window);
        SendKey(last ? "Up" : "Down");
        SendKey("Return");
    } else if (e.kind == wxT("text")) {
        SendClick(e.Centre(), step, e.window);
        SendKey("a", "Control_L");
        SendType(EditedText(was));
        SendKey("Tab");
    } else if (e.kind == wxT("spin")) {
        SendClick(e.Centre(), step, e.window);
        SendKey("Up");
        SendKey("Tab");
    } else if (e.kind == wxT("slider")) {
        SendClick(e.Centre(), step, e.window);
        SendKey("Right");
    } else if (e.kind == wxT("check list")) {
        // One entry's box ticked (or cleared) by a click on the box itself; a click
        // on the entry's text would only choose it. The ticks read back must differ.
        const wxRect box = OnUi<wxRect>([&] { return Alive(e.window) ? CheckListBoxToClick(e.window) : wxRect(); });
        if (box.IsEmpty()) return;
        SendClick(wxPoint(box.x + box.width / 2, box.y + box.height / 2), step, e.window);
        WaitQuiet();
        const auto [now, dialog] = OnUi<std::pair<wxString, std::string>>([&] {
            if (!Alive(e.window)) return std::make_pair(was, std::string());
            return std::make_pair(TickedEntries(e.window), Utf8(NameOf(wxGetTopLevelParent(e.window))));
        });
        if (!dialog.empty() && now == was)
            Gap("check box click that does not tick: " + ClassOf(dialog),
                step + ": the ticks stay \"" + Utf8(was) + "\" after a click on an entry's box");
    } else if (e.kind == wxT("list")) {
        // An entry chosen (the first, at the list's top) where none is: what the
        // dialog's buttons act on.
        if (OnUi<bool>([&] {
                auto* list = dynamic_cast<wxListBox*>(e.window);
                return list && list->GetCount() > 0 && list->GetSelection() == wxNOT_FOUND;
            }))
            SendClick(wxPoint(e.rect.x + 12, e.rect.y + 12), step, e.window);
    }
}

// A button that abandons a dialog's edits: Cancel itself, not a Close that may keep
// what was applied on the way.
bool IsCancelOnly(const wxString& label, int id) {
    return Plain(label).CmpNoCase(wxT("取消")) == 0 || Plain(label).CmpNoCase(wxT("Cancel")) == 0 || id == wxID_CANCEL;
}

void Crawler::CheckOkKeepsEdits(const std::string& dialogClass, const Reopen& reopen, const std::string& where,
                                int depth) {
    // Checked once; and what the dialog is (no OK, nothing to edit) does not change
    // with the way to it.
    if (m_okChecks.count(dialogClass) && !m_okRetry.count(dialogClass)) return;
    // What keeps Cancel from being checked is kept beside what keeps OK.
    auto notChecked = [&](const std::string& reason) {
        CancelNotChecked(dialogClass, reason);
        NotChecked(dialogClass, reason);
    };
    // A dialog that shows its fields afresh when opened again shows no edit that
    // Cancel could have kept either.
    if (const std::string why = OkNeedNotKeep(dialogClass); !why.empty()) return notChecked(why);
    if (!reopen) {
        m_okRetry.insert(dialogClass);
        return notChecked("reached in a way the crawl cannot repeat");
    }
    if (!ProgramRunning()) return;
    m_okRetry.erase(dialogClass);
    Note("check that OK keeps the edits of " + dialogClass);
    auto open = [&]() -> wxWindow* {
        reopen();
        WaitQuiet();
        // Work that comes before the dialog (a query in a wait dialog) ends first.
        if (!Poll([] { return !dynamic_cast<CWaitDlg*>(ModalDialog()); }, 90000))
            Failed("the wait dialog before " + dialogClass + " ending", 90000);
        WaitQuiet();
        return OnUi<wxWindow*>([&] { return ModalOfClass(dialogClass); });
    };
    auto closeFront = [&] {
        // Whatever came instead of the dialog, or the dialog itself, as any window.
        for (int i = 0; i < 3 && OnUi<bool>([] {
                            return NativeDialogShown() ||
                                   (!FrontWindows().empty() && FrontWindows().front() != ProgramWindow());
                        });
             ++i) {
            wxWindow* front = OnUi<wxWindow*>([] { return FrontWindows().front(); });
            if (OnUi<bool>([] { return NativeDialogShown() || !NativeMenuItems().empty(); }) ||
                OnUi<bool>([&] { return MenuExPopupFromWindow(front) != nullptr; }))
                HandleFront(depth + 1, nullptr);
            else
                CloseExplored(front, depth);
        }
    };
    wxWindow* dialog = open();
    if (!dialog) {
        closeFront();
        m_okRetry.insert(dialogClass);
        return notChecked("does not open again by the same clicks");
    }
    // The choice that brings the fields out, made first.
    auto makeChoice = [&](wxWindow* shown) {
        const wxRect choice = OnUi<wxRect>([&] {
            wxWindow* first = ChoiceBeforeFields(shown);
            return first && first->IsShownOnScreen() && first->IsEnabled() ? VisibleScreenRect(first) : wxRect();
        });
        if (!choice.IsEmpty()) {
            SendClick(wxPoint(choice.x + choice.width / 2, choice.y + choice.height / 2), "the choice before the fields");
            WaitQuiet();
        }
    };
    makeChoice(dialog);
    const std::vector<Editable> editables = OnUi<std::vector<Editable>>([&] { return EditablesOf(dialog); });
    auto buttonOf = [&](bool (*like)(const wxString&, int)) {
        return OnUi<Control>([&] {
            for (const Control& c : ControlsOf(dialog))
                if (c.kind == wxT("button") && like(c.label, c.id)) return c;
            return Control();
        });
    };
    Control ok = buttonOf(IsAcceptLike);
    if (editables.empty() || !ok.window) {
        CloseExplored(dialog, depth);
        return notChecked(editables.empty() ? "no editable control when it opens" : "no OK");
    }
    // Edits of the dialog shown, and what they changed by key (before, after):
    // nothing when no edit took, or when an edit closed the dialog (`closed` set).
    bool closed = false;
    auto makeEdits = [&]() -> std::map<std::string, std::pair<wxString, wxString>> {
        // Every editable control changed as a user changes it, each with what it
        // showed before; those an edit brought out (the rows of a mode chosen) too.
        std::map<std::string, wxString> beforeEdit;
        std::set<wxWindow*> radioGroups, done;
        auto shownEditables = [&] {
            return OnUi<std::vector<Editable>>([&] { return Alive(dialog) ? EditablesOf(dialog) : std::vector<Editable>(); });
        };
        for (int round = 0; round < 2; ++round) {
            // A check list last: a check box that ticks all its entries, edited
            // after it, would take its edit back.
            std::vector<Editable> shown = shownEditables();
            std::stable_partition(shown.begin(), shown.end(), [](const Editable& e) { return e.kind != wxT("check list"); });
            for (Editable e : shown) {
                if (!done.insert(e.window).second) continue;
                // Where it is now: an edit before may have shown rows that moved it.
                e.rect = OnUi<wxRect>([&] {
                    return Alive(e.window) && e.window->IsShownOnScreen() && e.window->IsEnabled() &&
                                   ModalOfClass(dialogClass) == dialog
                               ? VisibleScreenRect(e.window)
                               : wxRect();
                });
                if (e.rect.IsEmpty()) continue;
                const wxString was = OnUi<wxString>([&] { return ValueOf(e.window); });
                if (e.kind != wxT("list")) beforeEdit.emplace(e.key, was);
                if (e.kind == wxT("radio")) {
                    // The first radio of its group that is off.
                    const auto [off, group] = OnUi<std::pair<bool, wxWindow*>>([&] {
                        return std::make_pair(!static_cast<wxRadioButton*>(e.window)->GetValue(), e.window->GetParent());
                    });
                    if (!off || !radioGroups.insert(group).second) continue;
                }
                Edit(e, was);
                WaitQuiet();
                // An edit that brings up a window of its own (a question, a chooser): answered.
                if (OnUi<bool>([&] { return ModalOfClass(dialogClass) != dialog && Alive(dialog); })) closeFront();
            }
        }
        // A list is edited through the dialog's buttons: each pressed in turn until a
        // list's entries change (Add after an entry was chosen).
        std::vector<Editable> lists;
        for (const Editable& e : shownEditables())
            if (e.kind == wxT("list")) lists.push_back(e);
        auto entries = [&] {
            return OnUi<std::string>([&] {
                std::string all;
                for (const Editable& e : lists)
                    if (Alive(e.window)) all += e.key + "=" + Utf8(ValueOf(e.window)) + "\n";
                return all;
            });
        };
        const std::string listsBefore = entries();
        for (const Editable& e : lists) beforeEdit.emplace(e.key, OnUi<wxString>([&] { return ValueOf(e.window); }));
        std::vector<Control> buttons =
            lists.empty() ? std::vector<Control>() : OnUi<std::vector<Control>>([&] { return ControlsOf(dialog); });
        // An Add first, as a user fills a list.
        std::stable_partition(buttons.begin(), buttons.end(), [](const Control& c) { return IsAddLike(c.label); });
        for (const Control& b : buttons) {
            if (b.kind != wxT("button") || IsCancelLike(b.label, b.id) || IsAcceptLike(b.label, b.id)) continue;
            const wxRect r = OnUi<wxRect>([&] {
                return ModalOfClass(dialogClass) == dialog && Alive(b.window) ? VisibleScreenRect(b.window) : wxRect();
            });
            if (r.IsEmpty()) continue;
            SendClick(wxPoint(r.x + r.width / 2, r.y + r.height / 2), "edit the lists with \"" + Utf8(b.label) + "\"",
                      b.window);
            WaitQuiet();
            if (OnUi<bool>([&] { return ModalOfClass(dialogClass) != dialog && Alive(dialog); })) closeFront();
            if (entries() != listsBefore) break;
        }
        if (!OnUi<bool>([&] { return Alive(dialog) && dialog->IsShown(); })) {
            closed = true;
            return {};
        }
        const std::map<std::string, wxString> edited = OnUi<std::map<std::string, wxString>>([&] { return ValuesOf(dialog); });
        std::map<std::string, std::pair<wxString, wxString>> changes;  // key -> (before, after)
        const bool listOnly = !FieldsFeedTheList(dialogClass).empty();
        for (const auto& entry : edited) {
            const std::string& key = entry.first;
            const wxString& value = entry.second;
            if (beforeEdit.count(key) && beforeEdit.at(key) != value &&
                (!listOnly || std::any_of(lists.begin(), lists.end(), [&](const Editable& l) { return l.key == key; })))
                changes[key] = {beforeEdit.at(key), value};
        }
        return changes;
    };
    // The messages a button brings (saved, refused, a question), each answered as
    // any; their texts.
    auto answerMessages = [&] {
        std::string messages;
        for (int i = 0; i < 3 && OnUi<bool>([&] {
                            return NativeDialogShown() || (ModalDialog() && ModalDialog() != dialog);
                        });
             ++i) {
            const std::string text = OnUi<std::string>([] {
                if (NativeDialogShown()) return Utf8(FrontNativeDialog().text);
                auto* box = dynamic_cast<CMyMsgBox*>(ModalDialog());
                return box ? Utf8(box->TextLabel()->GetLabel()) : Utf8(NameOf(ModalDialog()));
            });
            messages += (messages.empty() ? "" : "; ") + text;
            HandleFront(depth + 1, nullptr);
        }
        return messages;
    };
    // Its Cancel first: edits left by Cancel are gone when the dialog opens again.
    if (const Control cancel = buttonOf(IsCancelOnly); !cancel.window) {
        CancelNotChecked(dialogClass, "no Cancel");
    } else {
        // An edit that leaves a control as it showed on opening (one edit taking
        // back another's) tells nothing of what Cancel keeps.
        const std::map<std::string, wxString> opening =
            OnUi<std::map<std::string, wxString>>([&] { return ValuesOf(dialog); });
        const auto cancelled = makeEdits();
        if (closed) return notChecked("an edit closed the dialog");
        const wxRect at =
            OnUi<wxRect>([&] { return Alive(cancel.window) ? VisibleScreenRect(cancel.window) : wxRect(); });
        if (cancelled.empty()) CancelNotChecked(dialogClass, "no edit took");
        else if (at.IsEmpty()) CancelNotChecked(dialogClass, "the edits hid its Cancel");
        if (!cancelled.empty() && !at.IsEmpty()) {
            SendClick(wxPoint(at.x + at.width / 2, at.y + at.height / 2), "Cancel after the edits", cancel.window);
            WaitQuiet();
            answerMessages();
            // A Cancel that keeps its window open is judged where the crawl closes it.
            if (OnUi<bool>([&] { return Alive(dialog) && dialog->IsShown(); })) CloseExplored(dialog, depth);
            dialog = open();
            if (!dialog) {
                closeFront();
                return notChecked("does not open again after its Cancel");
            }
            const auto shownAgain = OnUi<std::map<std::string, wxString>>([&] { return ValuesOf(dialog); });
            std::string kept;
            for (const auto& [key, change] : cancelled)
                if (shownAgain.count(key) && shownAgain.at(key) == change.second &&
                    (!opening.count(key) || opening.at(key) != change.second))
                    kept += (kept.empty() ? "" : ", ") + key + " \"" + Utf8(change.second) + "\"";
            if (!kept.empty()) Gap("Cancel keeps the edits: " + dialogClass, where + ": shown again after Cancel: " + kept);
            m_cancelChecks[dialogClass] = std::string();
            makeChoice(dialog);
            ok = buttonOf(IsAcceptLike);
            if (!ok.window) {
                CloseExplored(dialog, depth);
                return NotChecked(dialogClass, "no OK");
            }
        }
    }
    const auto changes = makeEdits();
    if (closed) return NotChecked(dialogClass, "an edit closed the dialog");
    if (changes.empty()) {
        CloseExplored(dialog, depth);
        return NotChecked(dialogClass, "no edit took");
    }
    std::string list;
    for (const auto& [key, change] : changes) list += (list.empty() ? "" : ", ") + key + " \"" + Utf8(change.second) + "\"";
    Note("  edited: " + list);
    // Where the OK is now: an edit may have shown rows that moved it.
    const wxRect okNow = OnUi<wxRect>([&] { return Alive(ok.window) ? VisibleScreenRect(ok.window) : wxRect(); });
    if (okNow.IsEmpty()) {
        CloseExplored(dialog, depth);
        return NotChecked(dialogClass, "the edits hid its OK");
    }
    const Outcome pressed = Press(wxPoint(okNow.x + okNow.width / 2, okNow.y + okNow.height / 2), "OK after the edits",
                                  std::string(), false, ok.window);
    // The OK's own messages (saved, refused, a question) are answered as any.
    const std::string messages = answerMessages();
    // OK may leave its dialog open with a message (a value refused, or kept with a
    // warning): what opens again tells which. A Save keeps its window open by
    // design (the window's close ends it).
    // An Apply, as a Save, acts and keeps its window open.
    const bool save = !IsOkLike(ok.label, ok.id) || Plain(ok.label) == wxT("应用") || Plain(ok.label).CmpNoCase(wxT("Apply")) == 0;
    bool refused = false;
    if (OnUi<bool>([&] { return Alive(dialog) && dialog->IsShown(); })) {
        const Outcome& outcome = pressed;
        if (messages.empty() && !save && !outcome.changed) {
            Gap("OK that leaves its dialog open with nothing shown: " + dialogClass,
                where + ": OK after editing " + list);
            CloseExplored(dialog, depth);
            return;
        }
        if (messages.empty() && !save) {
            CloseExplored(dialog, depth);
            return NotChecked(dialogClass, "its OK leaves the dialog open (" + outcome.what + ")");
        }
        refused = !messages.empty();
        CloseExplored(dialog, depth);
    }
    wxWindow* again = open();
    if (!again) {
        closeFront();
        return NotChecked(dialogClass, "does not open again after its OK");
    }
    const std::map<std::string, wxString> kept = OnUi<std::map<std::string, wxString>>([&] { return ValuesOf(again); });
    std::string dropped;
    for (const auto& [key, change] : changes) {
        const wxString now = kept.count(key) ? kept.at(key) : wxString(wxT("(not shown)"));
        if (now != change.second)
            dropped += (dropped.empty() ? "" : ", ") + key + " edited to \"" + Utf8(change.second) + "\", shown again as \"" +
                       Utf8(now) + "\"";
    }
    if (!dropped.empty() && refused) {
        CloseExplored(again, depth);
        return NotChecked(dialogClass, "its OK refused the edits (" + list + ") with \"" + messages + "\"");
    }
    if (!dropped.empty()) Gap("OK drops the edits: " + dialogClass, where + ": " + dropped);
    m_okChecks[dialogClass] = std::string();
    Note("  OK of " + dialogClass + (dropped.empty() ? " keeps the edits" : " drops edits"));
    CloseExplored(again, depth);
}

void Crawler::ExploreDialog(wxWindow* dialog, int depth) {
    // A user fills a dialog in before pressing its buttons; Cancel and OK are the
    // closing's and the OK check's. The controls its presses brought out (a
    // command folder's commands) are used in a second round.
    // A button by its caption too (a folder's commands share their ids with the
    // last folder's); a field or list by itself, whatever it shows now.
    auto keyOf = [](const Control& c) {
        const bool button = c.kind == wxT("button") || c.kind == wxT("drop-down");
        return Utf8(c.kind + wxT(" ") + c.className + wxT(" ") + (button ? c.label : wxString())) + " " +
               std::to_string(c.id);
    };
    std::set<std::string> used;
    CheckTreeListBoxes(dialog);
    for (int round = 0; round < 2; ++round) {
        std::vector<Control> controls = OnUi<std::vector<Control>>(
            [&] { return Alive(dialog) && dialog->IsShown() ? WithDropDowns(ControlsOf(dialog)) : std::vector<Control>(); });
        std::stable_partition(controls.begin(), controls.end(),
                              [](const Control& c) { return c.kind != wxT("button") && c.kind != wxT("drop-down"); });
        for (Control control : controls) {
            if (!used.insert(keyOf(control)).second) continue;
            if (control.kind == wxT("button") &&
                (IsCancelLike(control.label, control.id) || IsAcceptLike(control.label, control.id)))
                continue;
            // The same window as listed (a window made anew may take a gone one's
            // address), shown, and where it is now.
            control.rect = OnUi<wxRect>([&] {
                if (!Alive(dialog) || !dialog->IsShown() || !Alive(control.window) ||
                    !control.window->IsShownOnScreen() || !control.window->IsEnabled() ||
                    control.window->GetId() != control.id ||
                    NameOf(control.window).BeforeFirst(' ') != control.className || FrontWindows().empty() ||
                    FrontWindows().front() != dialog)
                    return wxRect();
                return CurrentRect(control);
            });
            if (control.rect.IsEmpty()) continue;
            UseControl(dialog, control, depth);
            if (!OnUi<bool>([&] { return Alive(dialog) && dialog->IsShown(); })) return;
        }
    }
}

void Crawler::UseControl(wxWindow* dialog, const Control& control, int depth) {
    const std::string name = Utf8(control.className) + " " + std::to_string(control.id) +
                             (control.label.empty() ? std::string() : " \"" + Utf8(control.label) + "\"");
    const std::string where = Utf8(OnUi<wxString>([&] { return NameOf(dialog).BeforeFirst(' '); })) + " / " +
                              Utf8(control.className) + " " + std::to_string(control.id);
    m_path.push_back(name);
    const wxPoint centre = control.Centre();
    // The same control pressed again, where it is then.
    const Reopen again = [this, control, name] {
        const wxRect r = OnUi<wxRect>([&] { return CurrentRect(control); });
        if (!r.IsEmpty()) SendClick(wxPoint(r.x + r.width / 2, r.y + r.height / 2), name, control.window);
    };
    // A box to type into that offers no entries yet is typed into as a field.
    const bool typed = control.kind == wxT("text") || (control.kind == wxT("choice") && OnUi<bool>([&] {
                                                          auto* combo = dynamic_cast<wxComboBox*>(control.window);
                                                          return combo && combo->IsEditable() && combo->GetCount() == 0;
                                                      }));
    if (control.kind == wxT("button") || control.kind == wxT("drop-down") || control.kind == wxT("check")) {
        Press(centre, name, where + (control.kind == wxT("drop-down") ? " mark" : ""), true, control.window);
        AfterPress(control.kind == wxT("check") ? Reopen() : again, name, dialog, depth);
    } else if (typed) {
        SendClick(centre, name, control.window);
        SendKey("End");
        SendType("1");
        // Leaving the field, as a user does before pressing a button: what its
        // focus loss does is the field's, not the next button's.
        SendKey("Tab");
        WaitQuiet();
        AfterPress(Reopen(), name, dialog, depth);
    } else if (control.kind == wxT("choice")) {
        SendClick(centre, name, control.window);
        // The toolkit's list is open: the next entry, taken.
        SendKey("Down");
        SendKey("Return");
        WaitQuiet();
        AfterPress(Reopen(), name, dialog, depth);
    } else {
        SendClick(wxPoint(control.rect.x + 12, control.rect.y + 12), name, control.window);
        WaitQuiet();
        AfterPress(Reopen(), name, dialog, depth);
    }
    m_path.pop_back();
}

void Crawler::AfterPress(const Reopen& again, const std::string& openerName, wxWindow* context, int depth) {
    for (int i = 0; i < 4 && ProgramRunning(); ++i) {
        struct Seen {
            bool menu = false, nativeMenu = false, other = false;
        };
        const Seen seen = OnUi<Seen>([&] {
            Seen s;
            s.nativeMenu = !NativeMenuItems().empty();
            std::vector<wxWindow*> front = FrontWindows();
            s.menu = !front.empty() && MenuExPopupFromWindow(front.front());
            s.other = NativeDialogShown() ||
                      (!front.empty() && front.front() != ProgramWindow() && front.front() != context &&
                       std::find(m_open.begin(), m_open.end(), front.front()) == m_open.end());
            return s;
        });
        if (seen.menu || seen.nativeMenu) {
            CrawlMenu(again, openerName, seen.nativeMenu, depth);
            return;
        }
        if (!seen.other) return;
        HandleFront(depth + 1, again);
    }
}

void Crawler::CrawlMenu(const Reopen& open, const std::string& openerName, bool native, int depth) {
    // The items of a top-bar menu are units of their own; a menu met inside a unit
    // (its items' own menus too) is that unit's.
    const bool itemsAreUnits = m_menuItemsAreUnits;
    m_menuItemsAreUnits = false;
    auto offered = [native] {
        return OnUi<std::vector<ShownItem>>([native] {
            if (native) return NativeMenuItems();
            std::vector<wxWindow*> front = FrontWindows();
            return front.empty() ? std::vector<ShownItem>() : ItemsOf(front.front());
        });
    };
    const auto entries = offered();
    const std::string menu = "menu of " + openerName;
    Reach(menu, true);
    CheckPlacement(OnUi<wxRect>([native] { return MenuRect(native); }), "menu", menu);
    if (native) {
        for (const ShownItem& item : entries) {
            if (std::string(GetParam().language) == "en" && HasCjk(item.text))
                Gap("Chinese text in English: toolkit menu item \"" + Utf8(item.text) + "\"", menu);
            CheckNotEnglish(item.text, "toolkit menu item", menu);
        }
    } else {
        CheckTexts(menu);
    }
    SendDismissMenus();
    if (!open) return;
    for (const ShownItem& entry : entries) {
        if (!entry.enabled || (!native && entry.id <= 0)) continue;
        const std::string id = native ? Utf8(entry.text) : std::to_string(entry.id);
        // Judged once in each state that offers it.
        const std::string key = m_state.empty() ? id : m_state + " | " + id;
        if (!m_menuItemsDone.insert(key).second) continue;
        // Checking for a new version leaves the program for the updater.
        if (!native && entry.id + kMenuItemIdBase == ID_CMD_CHECK_UPDATE) continue;
        if (itemsAreUnits && !Owns(menu + " / " + key)) continue;
        std::optional<InUnit> unit;
        if (itemsAreUnits) unit.emplace(*this);
        // The item of the menu opened again, where it is then.
        auto find = [&, native] {
            ShownItem item;
            if (native) {
                for (const ShownItem& i : NativeMenuItems())
                    if (i.text == entry.text) item = i;
            } else {
                item = FindMenuItemById(entry.id);
            }
            return item;
        };
        open();
        // The toolkit maps a menu a moment after it was asked to.
        ShownItem item;
        if (!Poll([&] { return !(item = find()).rect.IsEmpty(); }, 20000)) {
            Gap("menu item not offered again: " + key, menu + ": the menu opened again does not show it");
            Shot("menu-not-offered");
            DumpFront();
            SendDismissMenus();
            continue;
        }
        const std::string step = "menu item \"" + Utf8(entry.text) + "\"";
        m_path.push_back(step);
        const wxPoint at(item.rect.x + item.rect.width / 2, item.rect.y + item.rect.height / 2);
        // An item that toggles may show it only in its menu opened again.
        m_effectShownLater = [this, open, shown = offered()] { return MenuShownAgain(open, shown); };
        Press(at, step, native ? menu + " / " + Utf8(entry.text) : "menu item " + std::to_string(entry.id + kMenuItemIdBase),
              true, item.window);
        m_effectShownLater = nullptr;
        const Reopen again = [this, open, find, step] {
            open();
            ShownItem shown;
            if (Poll([&] { return !(shown = find()).rect.IsEmpty(); }, 20000))
                SendClick(wxPoint(shown.rect.x + shown.rect.width / 2, shown.rect.y + shown.rect.height / 2), step,
                          shown.window);
        };
        AfterPress(again, step, nullptr, depth);
        NotePageChange();
        LeaveFullScreen();
        FinishPointPick(depth);
        m_path.pop_back();
    }
}

void Crawler::FinishPointPick(int depth) {
    // Focus on a point waits for the point: a click in the middle of the picture,
    // as a user picks one.
    const wxRect view = OnUi<wxRect>([] {
        CImageDeviceBarCodeStatic* shown = ShownImageView();
        return shown && shown->Model().PointPicking() ? VisibleScreenRect(shown) : wxRect();
    });
    if (view.IsEmpty()) return;
    SendClick(wxPoint(view.x + view.width / 2, view.y + view.height / 2), "the point picked in the picture");
    WaitQuiet();
    AfterPress(Reopen(), "the point picked", nullptr, depth);
    if (OnUi<bool>([] { return ShownImageView() && ShownImageView()->Model().PointPicking(); }))
        Gap("point picking that a click in the picture does not end", m_path.empty() ? std::string() : m_path.back());
}

void Crawler::LeaveFullScreen() {
    // The image view's 全屏 fills the screen with the picture; Escape brings the
    // window back, as a user leaves it.
    if (!OnUi<bool>([] { return g_fullScreen.load() != 0; })) return;
    Reach("full screen", true);
    SendKey("Escape");
    WaitQuiet();
    if (!Poll([] { return g_fullScreen.load() == 0; }, 10000))
        Gap("full screen that Escape does not leave", m_path.empty() ? std::string() : m_path.back());
}

void Crawler::NotePageChange() {
    // A page a command opened in the main window: noted and checked, then the
    // crawl goes back where it was.
    const std::string page = OnUi<std::string>([] {
        CVendrixDlg* main = ProgramWindow();
        if (!main) return std::string();
        IMainPage* current = main->Dispatcher().CurrentPage();
        if (!current || current == main->HomePage() || current == main->DeviceWindow()) return std::string();
        for (wxWindow* c : main->GetChildren())
            if (c->IsShown() && dynamic_cast<CHalvorBasePage*>(c) && !dynamic_cast<CDeviceMainDlg*>(c))
                return Utf8(NameOf(c));
        return std::string("a page");
    });
    if (page.empty()) return;
    Reach("page " + page, true);
    CheckTexts("page " + page);
    CheckShownPages("page " + page);
    CrawlContextMenus("page " + page, 0);
    ReturnToBase();
}

namespace {

// Lists and tables a user may right-click: each kind tried once, its menu crawled
// when one comes.
bool ListLike(wxWindow* w) {
    return dynamic_cast<wxListCtrl*>(w) || dynamic_cast<wxListBox*>(w) || dynamic_cast<wxGrid*>(w) ||
           dynamic_cast<wxTreeCtrl*>(w) || dynamic_cast<wxDataViewCtrl*>(w) || dynamic_cast<CListCtrlEx*>(w) ||
           dynamic_cast<wxVListBox*>(w);
}

// Whether a right click on the window must bring its menu now (user-interface thread).
bool MenuDue(wxWindow* w) {
    // A disabled window (the image panel without a device) takes no click.
    if (!w->IsEnabled()) return false;
    if (auto* view = dynamic_cast<CImageDeviceBarCodeStatic*>(w)) return view->Model().ContextMenuAllowed();
    if (auto* info = dynamic_cast<COnLineDeviceInfoStatic*>(w)) return info->Rows().Count() > 0 && info->m_copyEnabled;
    if (auto* tree = dynamic_cast<CTreeCtrlEx*>(w)) return tree->Content().Selected() != nullptr;
    return true;
}

// The screen's rectangles of the front windows that stand in front of the window's
// own (a window a user cannot click through).
std::vector<wxRect> InFrontOf(wxWindow* w) {
    std::vector<wxRect> out;
    wxWindow* top = wxGetTopLevelParent(w);
    for (wxWindow* front : FrontWindows()) {
        if (front == top) break;
        out.push_back(front->GetScreenRect());
    }
    return out;
}

// Where a user right-clicks the window: on the chosen device of the device tree
// (the menu is that device's), else in its middle, or where a window in front
// leaves it to be seen; none when it is covered (user-interface thread).
wxPoint RightClickPoint(wxWindow* w) {
    const wxRect shown = VisibleScreenRect(w);
    const std::vector<wxRect> covers = InFrontOf(w);
    auto open = [&](const wxPoint& p) {
        for (const wxRect& r : covers)
            if (r.Contains(p)) return false;
        return true;
    };
    if (dynamic_cast<CTreeCtrlEx*>(w)) {
        ShownItem node;
        for (const ShownItem& item : ItemsOf(w))
            if (item.kind == wxT("device tree node") && item.selected) node = item;
        const wxPoint at(node.rect.x + node.rect.width / 2, node.rect.y + node.rect.height / 2);
        if (!node.rect.IsEmpty()) return open(at) ? at : wxPoint();
    }
    if (shown.IsEmpty()) return wxPoint();
    for (const wxPoint& at : {wxPoint(shown.x + shown.width / 2, shown.y + shown.height / 2),
                              wxPoint(shown.x + shown.width / 6, shown.y + shown.height / 6),
                              wxPoint(shown.GetRight() - shown.width / 6, shown.y + shown.height / 6),
                              wxPoint(shown.x + shown.width / 6, shown.GetBottom() - shown.height / 6),
                              wxPoint(shown.GetRight() - shown.width / 6, shown.GetBottom() - shown.height / 6)})
        if (open(at)) return at;
    return wxPoint();
}

// A shown menu in front: the program's own or the toolkit's (user-interface thread).
bool MenuInFront(bool* native) {
    *native = !NativeMenuItems().empty();
    const std::vector<wxWindow*> front = FrontWindows();
    return *native || (!front.empty() && MenuExPopupFromWindow(front.front()));
}

}  // namespace

void Crawler::CrawlContextMenus(const std::string& where, int depth) {
    // The full crawls right-click what the judging crawls show.
    if (JudgeOnly()) return;
    if (!ProgramRunning()) return;
    struct Target {
        wxWindow* window = nullptr;
        std::string key;        // the class right-clicked (or the kind of list tried)
        bool offering = false;  // of a class whose code binds the right button
    };
    const std::vector<Target> targets = OnUi<std::vector<Target>>([&] {
        std::vector<Target> out;
        bool native = false;
        if (MenuInFront(&native) || NativeDialogShown()) return out;
        std::set<std::string> keys;
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            if (!w->IsShownOnScreen() || VisibleScreenRect(w).IsEmpty()) return;
            // A window covered by one in front is out of a user's reach for now.
            if (RightClickPoint(w) == wxPoint()) {
                for (wxWindow* c : w->GetChildren())
                    if (!c->IsTopLevel()) walk(c);
                return;
            }
            const std::string offering = OfferingClass(w);
            if (!offering.empty()) m_rightClickShown.emplace(offering, where);
            const std::string key = !offering.empty() ? offering : ListLike(w) ? "list " + ClassOf(Utf8(NameOf(w))) : "";
            if (!key.empty() && !m_rightClicked.count(key) && keys.insert(key).second)
                out.push_back({w, key, !offering.empty()});
            for (wxWindow* c : w->GetChildren())
                if (!c->IsTopLevel()) walk(c);
        };
        for (wxWindow* w : FrontWindows()) walk(w);
        return out;
    });
    for (const Target& target : targets) {
        m_rightClicked.insert(target.key);
        const wxPoint at = OnUi<wxPoint>([&] { return Alive(target.window) ? RightClickPoint(target.window) : wxPoint(); });
        if (at == wxPoint()) continue;
        const std::string step = "right click on " + target.key;
        const bool due = target.offering && OnUi<bool>([&] { return Alive(target.window) && MenuDue(target.window); });
        const std::string frontBefore = FrontKey();
        m_path.push_back(step);
        if (!m_quiet) WaitQuiet();
        Send(step, [&] { ClickAtPoint(at, step, 3, target.window); });
        // The toolkit maps a menu a moment after it was asked to.
        bool native = false;
        const bool menu = Poll([&] { return MenuInFront(&native); }, due ? 5000 : 500);
        if (!menu) {
            if (due) Gap("right click without its menu: " + target.key, where);
            else Note("  no menu: " + target.key);
            // What the click did besides (it chose a row) is the crawl's next look.
            if (FrontKey() != frontBefore) HandleFront(depth + 1, nullptr);
            m_path.pop_back();
            continue;
        }
        ++m_contextMenus;
        wxWindow* window = target.window;
        const std::string key = target.key;
        const bool home = !m_inDeviceWindow;
        const Reopen again = [this, window, key, home] {
            // An item that opened the configuration window from the home page: back home first.
            if (home && OnUi<bool>([] { return ShownDeviceWindow() != nullptr; })) ReturnToBase();
            const wxPoint now = OnUi<wxPoint>([&] { return Alive(window) ? RightClickPoint(window) : wxPoint(); });
            if (now == wxPoint()) return;
            Send("right click on " + key, [&] { ClickAtPoint(now, "right click on " + key, 3, window); });
        };
        CrawlMenu(again, step, native, depth);
        // An item that opened the configuration window from the home page: back home.
        if (home && OnUi<bool>([] { return ShownDeviceWindow() != nullptr; })) ReturnToBase();
        m_path.pop_back();
    }
}

void Crawler::ReturnToBase() {
    for (int i = 0; i < 4 && OnUi<bool>([] {
                        return NativeDialogShown() || !NativeMenuItems().empty() ||
                               (!FrontWindows().empty() && FrontWindows().front() != ProgramWindow());
                    });
         ++i)
        HandleFront(5, nullptr);
    // The configuration window's view while it is open, else home.
    for (int id : {IDB_DEVICE_PARAMETERS, IDB_OFFLINE_CFG, IDB_HOME}) {
        if (id != IDB_HOME && !m_inDeviceWindow) continue;
        const Spot button = OnUi<Spot>([id] {
            CVendrixDlg* main = ProgramWindow();
            return main ? FindControlById(id, {main}) : Spot();
        });
        if (!button.found || !button.enabled) continue;
        SendClickSpot(button, "back to " + std::to_string(id));
        WaitQuiet();
        HandleFront(5, nullptr);
        return;
    }
}

// ---------------------------------------------------------------- the program's parts

// The top-bar button of that id as shown now (the window may have moved).
static Crawler::Control TopBarButton(int id) {
    return OnUi<Crawler::Control>([&] {
        Crawler::Control c;
        CVendrixDlg* main = ProgramWindow();
        if (!main) return c;
        for (const ShownControl& k : ControlsOf(main))
            if (k.id == id) return k;
        return c;
    });
}

void Crawler::CrawlTopBar() {
    const auto ids = OnUi<std::vector<int>>([&] {
        std::vector<int> out;
        CVendrixDlg* main = ProgramWindow();
        for (CSkinButtonsStatic* strip : {main->TitleStrip(), main->PageStrip(), main->WindowStrip()})
            for (const Control& c : ControlsOf(strip)) out.push_back(c.id);
        return out;
    });
    for (int id : ids) {
        // Closing and minimising leave the program or its window; home and the
        // device views are the crawl's own steps.
        if (id == IDB_CLOSE || id == IDB_MINIMISE || id == IDB_HOME || id == IDB_DEVICE_QUICK ||
            id == IDB_DEVICE_PARAMETERS || id == IDB_DEVICE_LIBRARY || id == IDB_OFFLINE_CFG)
            continue;
        const Control b = TopBarButton(id);
        if (!b.window) continue;
        const bool menu = id == IDB_OPTIONS_MENU || id == IDB_TOOLS_MENU || id == IDB_HELP_MENU || id == IDB_BATCH_MENU;
        const std::string step = "top bar " + std::to_string(id) + " \"" + Utf8(b.label) + "\"";
        if (!menu && !m_topBarDone.insert(id).second) continue;
        // A button is a unit; a menu is opened by every part, its items are units.
        if (!menu && !Owns("top bar " + std::to_string(id))) continue;
        std::optional<InUnit> unit;
        if (!menu) unit.emplace(*this);
        m_path.push_back(step);
        Press(b.Centre(), step, "top bar " + std::to_string(id), true, b.window);
        const Reopen again = [this, id, step] {
            const Control now = TopBarButton(id);
            if (now.window) SendClick(now.Centre(), step, now.window);
        };
        m_menuItemsAreUnits = menu;
        AfterPress(again, step, nullptr, 0);
        m_menuItemsAreUnits = false;
        m_path.pop_back();
        if (id == IDB_MAXIMISE || id == IDB_RESTORE) {
            // Maximise and restore come in pairs: the window is left as it was.
            WaitQuiet();
            const Control other = TopBarButton(id == IDB_MAXIMISE ? IDB_RESTORE : IDB_MAXIMISE);
            if (other.window) SendClick(other.Centre(), "place the window back", other.window);
            else Gap("top bar without the way back: " + std::to_string(id), "the button that places the window back is not shown");
            WaitQuiet();
        } else {
            NotePageChange();
        }
    }
}

void Crawler::NoteHomeOffer() {
    for (const int id : OnUi<std::vector<int>>([&] {
             std::vector<int> out;
             CVendrixDlg* main = ProgramWindow();
             for (CSkinButtonsStatic* strip : {main->TitleStrip(), main->PageStrip(), main->WindowStrip()})
                 for (const Control& c : ControlsOf(strip)) out.push_back(c.id);
             return out;
         })) {
        m_topBarDone.insert(id);
        if (id != IDB_OPTIONS_MENU && id != IDB_TOOLS_MENU && id != IDB_HELP_MENU && id != IDB_BATCH_MENU) continue;
        const Control b = TopBarButton(id);
        if (!b.window) continue;
        SendClick(b.Centre(), "the menu of top bar " + std::to_string(id), b.window);
        WaitQuiet();
        for (const ShownItem& item : OnUi<std::vector<ShownItem>>([] {
                 std::vector<ShownItem> native = NativeMenuItems();
                 if (!native.empty()) return native;
                 std::vector<wxWindow*> front = FrontWindows();
                 return front.empty() || !MenuExPopupFromWindow(front.front()) ? std::vector<ShownItem>()
                                                                               : ItemsOf(front.front());
             }))
            if (item.enabled) m_menuItemsDone.insert(item.id > 0 ? std::to_string(item.id) : Utf8(item.text));
        SendDismissMenus();
    }
}

void Crawler::OpenDeviceWindow() {
    const bool offline = GetParam().device == CrawlDevice::OfflineModel;
    const CrawlDevice kind = GetParam().device;
    m_path.push_back(offline                               ? "offline model"
                     : kind == CrawlDevice::RfidReader  ? "RFID reader"
                     : kind == CrawlDevice::FixedReader ? "fixed reader"
                     : kind == CrawlDevice::OcrReader   ? "OCR reader"
                                                        : "serial scanner");
    // The device's node on the home page: its simulator's product name.
    const wxString node = CrawlDeviceNode(kind);
    wxString model;
    if (offline) {
        // The offline root comes last in the device tree; below it the catalogue's
        // kinds of device, and below the first kind its models. Each is clicked once
        // the home page's list is between refreshes, which rebuild it.
        // The first (or the last) item of that kind below `top` in the device tree.
        auto below = [this](const wxString& kind, int top, bool last) {
            ShownItem found;
            Poll([&] {
                found = ShownItem();
                for (const ShownItem& i : OnUi<std::vector<ShownItem>>([] {
                         CHomePageDlg* home = HomePage();
                         return home ? ItemsOf(home->Tree()) : std::vector<ShownItem>();
                     }))
                    if (i.kind == kind && i.rect.y > top && (found.rect.IsEmpty() || last)) found = i;
                return !found.rect.IsEmpty();
            }, 10000);
            return found;
        };
        const ShownItem root = below(wxT("device tree expander"), -1, true);
        ASSERT_FALSE(root.rect.IsEmpty()) << "the offline root of the device tree";
        Send("open the offline root", [&] { ClickHomeTreeItem(root.text, root.kind); });
        WaitQuiet();
        const ShownItem kind = below(wxT("device tree expander"), root.rect.GetBottom(), false);
        ASSERT_FALSE(kind.rect.IsEmpty()) << "a kind of device below the offline root";
        Send("open \"" + Utf8(kind.text) + "\"", [&] { ClickHomeTreeItem(kind.text, kind.kind); });
        WaitQuiet();
        const ShownItem chosen = below(wxT("device tree node"), kind.rect.GetBottom(), false);
        ASSERT_FALSE(chosen.rect.IsEmpty()) << "a model below " << Utf8(kind.text);
        model = chosen.text.BeforeFirst('\n');
        Send("offline model \"" + Utf8(model) + "\"",
             [&] { ClickHomeTreeItem(model, chosen.kind, 1, TreeNodes::OfflineModels); });
        m_path.push_back("\"" + Utf8(kind.text) + "\" > \"" + Utf8(model) + "\"");
    } else {
        Send("the device in the tree", [&] { ChooseDevice(node); });
        m_path.push_back("\"" + Utf8(node) + "\"");
    }
    // What the device should offer, from its simulator's table or the model's file.
    std::string error;
    sim::ScannerSim* device = kind == CrawlDevice::RfidReader    ? RfidReader()
                              : kind == CrawlDevice::FixedReader ? FixedReader()
                              : kind == CrawlDevice::OcrReader   ? OcrReader()
                                                                 : Scanner();
    const auto knows = [device](const wxString& name) { return device && SimulatorKnows(device->Engine(), name); };
    const bool library = Scanner() && !sim::LibraryRecords(Scanner()->Engine()).empty();
    m_expect = ExpectationsFor(GetParam().device, GetParam().language, knows, model, library, &error);
    ASSERT_TRUE(error.empty()) << error;
    WaitQuiet();
    // The home page with the device chosen, and its right-click menus (the states'
    // crawls leave them to the others, and they are judged where the main window is
    // of its full size).
    if (!GetParam().states && !GetParam().leastSize) CheckLists("home page");
    if (!GetParam().states && !GetParam().leastSize && Owns("home page")) {
        InUnit unit(*this);
        CheckTexts("home page");
        CrawlContextMenus("home page", 0);
    }
    if (!offline) Send("the device in the tree", [&] { ChooseDevice(node); });
    WaitQuiet();
    Send("the home page's parameter configuration", [&] { ClickId(1355); });
    WaitFor([] { return ShownDeviceWindow() != nullptr; }, "the configuration window", 60000);
    WaitQuiet();
    m_inDeviceWindow = true;
    Reach("configuration window", true);
}

void Crawler::CheckNodeShowsPage(const ShownItem& node, const std::string& step) {
    // A node, tab or switch item chosen is the chosen one, and shows its page.
    const auto pages = m_expect.captionPages.find(Plain(node.text));
    struct After {
        bool chosen = false;
        std::set<wxString> shown;
    };
    const After after = OnUi<After>([&] {
        After a;
        // The page shows in the configuration window, or in a popup of its own.
        std::function<void(wxWindow*)> look = [&](wxWindow* w) {
            if (!w->IsShownOnScreen()) return;
            if (auto* page = dynamic_cast<CPageDlg*>(w); page && page->GetPageDescription() && IsVisible(page))
                a.shown.insert(page->GetPageDescription()->m_name);
            for (const ShownItem& item : ItemsOf(w))
                if (item.kind == node.kind && item.text == node.text && item.selected) a.chosen = true;
            for (wxWindow* c : w->GetChildren()) look(c);
        };
        for (wxWindow* top : ShownTopWindows()) look(top);
        return a;
    });
    if (!after.chosen) Gap("navigation item not chosen: " + Utf8(node.kind) + " \"" + Utf8(node.text) + "\"", step);
    if (pages == m_expect.captionPages.end()) return;
    for (const wxString& page : pages->second)
        if (after.shown.count(page)) return;
    std::string shown;
    for (const wxString& page : after.shown) shown += (shown.empty() ? "" : ", ") + Utf8(page);
    Gap("navigation item without its page: " + Utf8(node.kind) + " \"" + Utf8(node.text) + "\"",
        step + ": shows " + (shown.empty() ? std::string("no page") : shown) + ", not " + Utf8(*pages->second.begin()));
}

void Crawler::CrawlNavigation() {
    // Every node of the title column (expanded as it goes), every tab of a tab
    // strip and every item of a switch panel that the shown page offers.
    std::set<std::string> visited;
    int scrolled = 0;
    for (int round = 0; round < 300; ++round) {
        const ShownItem next = OnUi<ShownItem>([&] {
            ShownItem n;
            CDeviceMainDlg* device = ShownDeviceWindow();
            if (!device) return n;
            std::function<void(wxWindow*)> look = [&](wxWindow* w) {
                if (!n.rect.IsEmpty() || !w->IsShownOnScreen()) return;
                if (dynamic_cast<CCfgTitlePanelStatic*>(w) || dynamic_cast<CTabNodeStatic*>(w) ||
                    dynamic_cast<CPanel1D2DStatic*>(w))
                    for (const ShownItem& item : ItemsOf(w))
                        // A node cut off by the column's edge scrolls into view when
                        // chosen: the wheel brings it in first.
                        if (item.whole && !visited.count(Utf8(item.kind + wxT(":") + item.text))) {
                            n = item;
                            return;
                        }
                for (wxWindow* c : w->GetChildren()) look(c);
            };
            look(device);
            return n;
        });
        if (next.rect.IsEmpty()) {
            // Tiles and tabs that the page's edge cuts off come into view with its bar.
            if (BringNavigationItemIntoView(visited)) continue;
            // Nodes below the column's bottom come into view with the wheel.
            const wxRect column = OnUi<wxRect>([] {
                const Spot spot = FindWindowWhere([](wxWindow* w) { return dynamic_cast<CCfgTitlePanelStatic*>(w) != nullptr; },
                                                  ShownTopWindows());
                return spot.rect;
            });
            if (column.IsEmpty() || scrolled >= 10) break;
            ++scrolled;
            const std::string before = OnUi<std::string>([] { return SeenState(); });
            SendWheel(wxPoint(column.x + column.width / 2, column.y + column.height / 2), 3);
            WaitQuiet();
            if (OnUi<std::string>([] { return SeenState(); }) == before) break;
            continue;
        }
        visited.insert(Utf8(next.kind + wxT(":") + next.text));
        const std::string step = Utf8(next.kind) + " \"" + Utf8(next.text) + "\"";
        // Nodes and tabs lead on to what is below them, and every part presses them;
        // a switch panel item opens a page of its own, a unit.
        const bool item = next.kind == wxT("switch panel item");
        if (item && !Owns("page of " + step)) {
            // The pages it shows are the other part's to see.
            const auto pages = m_expect.captionPages.find(Plain(next.text));
            if (pages != m_expect.captionPages.end()) m_pagesLeft.insert(pages->second.begin(), pages->second.end());
            continue;
        }
        std::optional<InUnit> itemUnit;
        if (item) itemUnit.emplace(*this);
        m_path.push_back(step);
        // A switch panel item's frame (its caption, right of its switch) opens its page.
        const wxPoint at(next.rect.x + next.rect.width / 2, next.rect.y + next.rect.height / 2);
        // A node already chosen shows what it showed; any other press changes what is shown.
        Press(at, step, "navigation " + Utf8(next.kind) + " \"" + Utf8(next.text) + "\"", !next.selected, next.window);
        if (next.kind != wxT("navigation expander")) CheckNodeShowsPage(next, step);
        // A switch panel item's page comes again by the same click.
        wxWindow* const panel = next.window;
        const Reopen again = [this, at, step, panel] { SendClick(at, step, panel); };
        AfterPress(item ? again : Reopen(), step, nullptr, 0);
        if (next.kind != wxT("navigation expander")) {
            Note("  shown: " + OnUi<std::string>([] {
                     CDeviceMainDlg* device = ShownDeviceWindow();
                     CDeviceCfgRightDlg* right = device ? device->RightPane() : nullptr;
                     CPageDlg* page = right ? right->CurrentPage() : nullptr;
                     return std::string("node ") +
                            (right && right->CurrentNode() ? Utf8(right->CurrentNode()->m_caption) : std::string("-")) +
                            ", page " + (page && page->GetPageDescription() ? Utf8(page->GetPageDescription()->m_name) : "-") +
                            (page && page->IsShownOnScreen() ? " shown" : " not shown");
                 }));
            Reach("page of " + step, false);
            CheckShownPages(step);
            if (Owns("page of " + step)) {
                InUnit unit(*this);
                if (GetParam().leastSize) {
                    CheckRowsInReach(step);
                } else {
                    CheckTexts(step);
                    if (!JudgeOnly()) EditShownRows(step);
                    CrawlContextMenus(step, 0);
                    CrawlPageButtons();
                    CheckLists(step);  // what its rows and buttons filled in
                }
            }
        }
        m_path.pop_back();
    }
}

void Crawler::CrawlPageButtons() {
    // A row that embeds a panel of its own (the comparisons, the script editor) is
    // filled in before its buttons are pressed: its check boxes and lists, once.
    const auto panels = OnUi<std::vector<wxWindow*>>([] {
        std::vector<wxWindow*> out;
        CDeviceMainDlg* device = ShownDeviceWindow();
        std::function<void(wxWindow*, bool)> look = [&](wxWindow* w, bool inPage) {
            if (!w->IsShownOnScreen()) return;
            if (inPage && dynamic_cast<CHalvorBasePage*>(w) && !dynamic_cast<CPageDlg*>(w)) out.push_back(w);
            for (wxWindow* c : w->GetChildren())
                if (!c->IsTopLevel()) look(c, inPage || dynamic_cast<CPageDlg*>(w) != nullptr);
        };
        if (device) look(device, false);
        return out;
    });
    for (wxWindow* panel : JudgeOnly() ? std::vector<wxWindow*>() : panels) {
        const std::string panelName = Utf8(OnUi<wxString>([&] { return NameOf(panel).BeforeFirst(' '); }));
        if (!m_pageButtonsDone.insert("panel " + panelName).second) continue;
        for (const Control& c : OnUi<std::vector<Control>>([&] { return Alive(panel) ? ControlsOf(panel) : std::vector<Control>(); }))
            if ((c.kind == wxT("check") || c.kind == wxT("choice")) &&
                OnUi<bool>([&] { return Alive(c.window) && c.window->IsShownOnScreen() && c.window->IsEnabled(); }))
                UseControl(panel, c, 0);
    }
    // The buttons of the shown page's rows: each opens its editor or runs its
    // command once.
    const auto buttons = OnUi<std::vector<Control>>([] {
        std::vector<Control> out;
        CDeviceMainDlg* device = ShownDeviceWindow();
        if (!device) return out;
        // Switches and group buttons change a setting or fold a group; the
        // buttons that open an editor or run a command are what is pressed.
        static const wxString kept[] = {wxT("CButtonEnter"), wxT("CButtonLinkHex"), wxT("CButtonFocus"),
                                        wxT("wxButton"),     wxT("COKButton"),      wxT("CCancelButton"),
                                        wxT("CPngMenuButton")};
        for (const Control& c : ControlsOf(device))
            if (c.kind == wxT("button") && InsidePage(c.window) &&
                std::find(std::begin(kept), std::end(kept), c.className) != std::end(kept))
                out.push_back(c);
        return WithDropDowns(out);
    });
    for (Control b : buttons) {
        const std::string name = Utf8(b.className) + " " + std::to_string(b.id) +
                                 (b.label.empty() ? std::string() : " \"" + Utf8(b.label) + "\"");
        if (!m_pageButtonsDone.insert(name).second) continue;
        // Shown, enabled and where it is now: a press before may have moved it.
        b.rect = OnUi<wxRect>([&] {
            return Alive(b.window) && b.window->IsShownOnScreen() && b.window->IsEnabled() ? CurrentRect(b) : wxRect();
        });
        if (b.rect.IsEmpty()) continue;
        m_path.push_back(name);
        // A crawl that judges only what shows leaves what a press does to the full crawls.
        Press(b.Centre(), name,
              "page row / " + Utf8(b.className) + " " + std::to_string(b.id) + (b.kind == wxT("drop-down") ? " mark" : ""),
              !JudgeOnly(), b.window);
        const Reopen again = [this, b, name] {
            const wxRect r = OnUi<wxRect>([&] { return CurrentRect(b); });
            if (!r.IsEmpty()) SendClick(wxPoint(r.x + r.width / 2, r.y + r.height / 2), name, b.window);
        };
        AfterPress(again, name, nullptr, 0);
        NotePageChange();
        m_path.pop_back();
    }
}

void Crawler::CrawlStrips() {
    // The configuration window's own lists and buttons, outside its settings pages:
    // the lists first, as a user chooses before pressing (the library's Copy copies
    // between the sets its lists name, its Rename needs a set other than the current
    // settings).
    // Every part comes here the same way: the lists shown are judged by the part
    // that owns their window, before the strips' units change them.
    CheckLists(m_path.empty() ? std::string("the strips") : m_path.back());
    const auto lists = StripControls(wxT("choice"));
    for (const Control& list : lists) {
        if (!OnUi<bool>([&] { return Alive(list.window) && list.window->IsShownOnScreen() && list.window->IsEnabled(); }))
            continue;
        // Every part makes the choices (what the buttons then act on is chosen).
        if (!m_stripsDone.insert(Utf8(list.className) + " " + std::to_string(list.id)).second) continue;
        const std::string name = Utf8(list.className) + " " + std::to_string(list.id) + ": the next entry";
        m_path.push_back(name);
        SendClick(list.Centre(), name, list.window);
        SendKey("Down");
        SendKey("Return");
        WaitQuiet();
        AfterPress(Reopen(), name, nullptr, 0);
        m_path.pop_back();
    }
    PressStripButtons();
}

std::vector<Crawler::Control> Crawler::StripControls(const wxString& kind) {
    return OnUi<std::vector<Control>>([&] {
        std::vector<Control> out;
        CDeviceMainDlg* device = ShownDeviceWindow();
        if (!device) return out;
        for (const Control& c : ControlsOf(device))
            if (c.kind == kind && !InsidePage(c.window)) out.push_back(c);
        return kind == wxT("button") ? WithDropDowns(out) : out;
    });
}

std::string Crawler::StripUnit(const Control& b) {
    return "strip " + Utf8(b.className) + OnUi<std::string>([&] { return Alive(b.window) ? StableId(b.window) : ""; }) +
           (b.label.empty() ? std::string() : " \"" + Utf8(b.label) + "\"") + (b.kind == wxT("drop-down") ? " mark" : "");
}

void Crawler::PressStripButtons() {
    // What the strips offer when the crawl comes to them, the same in every part: each
    // button a unit of the part its name gives it to. A button a unit's press brings
    // out (enables, shows or relabels: a hide that becomes a show) only the part that
    // pressed meets, and that part does it.
    auto offered = [this] {
        std::set<std::string> units;
        for (const Control& c : StripControls(wxT("button"))) units.insert(StripUnit(c));
        return units;
    };
    std::set<std::string> before = offered();
    std::set<std::string> broughtOut;
    // The strips again after each press, in their order: the next button not yet
    // pressed, where it is now (a press may have laid the strip out anew).
    for (int round = 0; round < 100 && ProgramRunning(); ++round) {
        Control b;
        std::string unitName;
        for (const Control& c : StripControls(wxT("button"))) {
            const std::string u = StripUnit(c);
            if (m_stripsDone.count(u)) continue;
            b = c;
            unitName = u;
            break;
        }
        if (!b.window) break;
        m_stripsDone.insert(unitName);
        const std::string name = Utf8(b.className) + " " + std::to_string(b.id) +
                                 (b.label.empty() ? std::string() : " \"" + Utf8(b.label) + "\"");
        const bool mark = b.kind == wxT("drop-down");
        if (broughtOut.count(unitName)) {
            m_unitsMet.insert(unitName);
            m_unitsDone.insert(unitName);
            Note("UNIT " + unitName + " (brought out by this part's press)");
        } else if (!Owns(unitName)) {
            continue;
        }
        {
            InUnit unit(*this);
            m_path.push_back(name);
            Press(b.Centre(), name,
                  "configuration window / " + Utf8(b.className) + " " + std::to_string(b.id) + (mark ? " mark" : ""),
                  true, b.window);
            const int id = b.id;
            const Reopen again = [this, id, name, mark] {
                const Control button = OnUi<Control>([&] {
                    CDeviceMainDlg* device = ShownDeviceWindow();
                    for (const Control& c : device ? WithDropDowns(ControlsOf(device)) : std::vector<Control>())
                        if (c.id == id && (c.kind == wxT("drop-down")) == mark) return c;
                    return Control();
                });
                if (button.window) SendClick(button.Centre(), name, button.window);
            };
            AfterPress(again, name, nullptr, 0);
            NotePageChange();
            m_path.pop_back();
        }
        for (const std::string& u : offered())
            if (before.insert(u).second) broughtOut.insert(u);
    }
}

void Crawler::CrawlDeviceWindow() {
    // The views the top bar offers for the device, against those it should offer.
    const std::vector<int> shown = OnUi<std::vector<int>>([] {
        std::vector<int> v;
        CVendrixDlg* main = ProgramWindow();
        if (!main) return v;
        for (const Control& c : ControlsOf(main->PageStrip()))
            if (c.id == IDB_DEVICE_QUICK || c.id == IDB_DEVICE_PARAMETERS || c.id == IDB_DEVICE_LIBRARY ||
                c.id == IDB_OFFLINE_CFG)
                v.push_back(c.id);
        return v;
    });
    for (int id : m_expect.views)
        if (std::find(shown.begin(), shown.end(), id) == shown.end())
            Gap("view without a top-bar button: " + std::to_string(id), "the device's configuration window");
    for (int id : shown)
        if (!m_expect.views.count(id))
            Gap("view the device does not have: " + std::to_string(id), "the device's configuration window");
    for (int id : shown) {
        const Control view = TopBarButton(id);
        if (!view.window) continue;
        const std::string step = "view " + std::to_string(id) + " \"" + Utf8(view.label) + "\"";
        m_path.push_back(step);
        Press(view.Centre(), step, "top bar " + std::to_string(id), true, view.window);
        AfterPress(Reopen(), step, nullptr, 0);
        Reach("view " + std::to_string(id), true);
        CheckShownPages("view " + std::to_string(id));
        // Every part comes by the view's lists: the part that owns them judges them.
        if (!GetParam().leastSize) CheckLists("view " + std::to_string(id));
        if (Owns("view " + std::to_string(id))) {
            InUnit unit(*this);
            if (GetParam().leastSize) {
                CheckRowsInReach("view " + std::to_string(id));
            } else {
                CheckTexts("view " + std::to_string(id));
                if (!JudgeOnly()) EditShownRows("view " + std::to_string(id));
                CrawlContextMenus("view " + std::to_string(id), 0);
            }
        }
        // At the least size the strips and the toolbar of the view as it first shows.
        if (GetParam().leastSize) PressInLeastWindow(id);
        if (id == IDB_DEVICE_PARAMETERS || id == IDB_OFFLINE_CFG) CrawlNavigation();
        // Each view shows strips of its own (judged where the window is of its full size).
        if (!GetParam().leastSize && !JudgeOnly()) CrawlStrips();
        ReturnToView(id);
        m_path.pop_back();
    }
    // Every page of the device's page file that holds one of its settings is
    // reached (without a device, less those only a node marked OffLine names).
    // Every part goes through the whole navigation; a page that a unit of
    // another part shows is that part's to see.
    for (const wxString& page : m_expect.pages)
        if (!m_pagesVisited.count(page) && !m_pagesLeft.count(page)) {
            const auto named = m_expect.pageNamedBy.find(page);
            Gap("page no navigation reaches: " + Utf8(page),
                m_expect.pageFile + (named == m_expect.pageNamedBy.end() ? ", named by no navigation file"
                                                                          : ", named in " + named->second));
        }
    if (GetParam().leastSize || JudgeOnly()) {
        ReturnToBase();
        return;
    }
    if (GetParam().device != CrawlDevice::OfflineModel && Owns("a settings file opened")) {
        InUnit unit(*this);
        CheckSettingsFileOpen();
    }
    CrawlConsoleReads();
    ReturnToBase();
    CrawlTopBar();
}

void Crawler::CheckSettingsFileOpen() {
    sim::ScannerSim* device = GetParam().device == CrawlDevice::RfidReader    ? RfidReader()
                              : GetParam().device == CrawlDevice::FixedReader ? FixedReader()
                              : GetParam().device == CrawlDevice::OcrReader   ? OcrReader()
                                                                              : Scanner();
    if (!device || !ProgramRunning()) return;
    m_path.push_back("a settings file opened");
    ReturnToView(IDB_DEVICE_PARAMETERS);
    auto stripButton = [](int command) {
        return OnUi<Control>([command] {
            CDeviceMainDlg* window = ShownDeviceWindow();
            for (const Control& c : window ? ControlsOf(window) : std::vector<Control>())
                if (auto* b = dynamic_cast<CSkinButton*>(c.window); b && b->GetButtonId() == command) return c;
            return Control();
        });
    };
    const std::string path = ReportDir() + "/crawl-settings.xml";
    const Control save = stripButton(CDeviceMainDlg::ID_SAVE_FILE), open = stripButton(CDeviceMainDlg::ID_OPEN_FILE);
    if (!save.window || !open.window) {
        Gap("settings file not offered: the strip's save or open", "the configuration window");
        m_path.pop_back();
        return;
    }
    WaitQuiet();
    SendClick(save.Centre(), "save a settings file", save.window);
    AnswerFileChooser(path);
    WaitQuiet();
    for (int i = 0; i < 3 && OnUi<bool>([] { return NativeDialogShown() || ModalDialog(); }); ++i) HandleFront(1, nullptr);
    // One setting of the file given another value the device takes: the beeper's
    // tone where the device has one (a row that shows a value as the user moves
    // it), else the first setting with a range of numbers.
    wxXmlDocument file;
    std::string changed, value;
    if (wxFileName::FileExists(wxString::FromUTF8(path)) && file.Load(wxString::FromUTF8(path)) && file.GetRoot())
        for (int pass = 0; pass < 2; ++pass)
        for (wxXmlNode* c = file.GetRoot()->GetChildren(); c && changed.empty(); c = c->GetNext()) {
            const std::string name = Utf8(c->GetAttribute(wxT("CommandName")));
            if (pass == 0 && name != "BEPFQ1") continue;
            long now = 0, low = 0, high = 0;
            const std::string range = SimulatorRange(device->Engine(), name);
            if (c->GetType() != wxXML_ELEMENT_NODE || range.find_first_not_of("0123456789-") != std::string::npos ||
                std::sscanf(range.c_str(), "%ld-%ld", &low, &high) != 2 || low >= high ||
                !c->GetAttribute(wxT("Value")).ToLong(&now) || now < low || now > high)
                continue;
            changed = name;
            value = std::to_string(now < high ? now + 1 : now - 1);
            c->DeleteAttribute(wxT("Value"));
            c->AddAttribute(wxT("Value"), wxString::FromUTF8(value));
        }
    if (changed.empty() || !file.Save(wxString::FromUTF8(path))) {
        Gap("settings file the crawl could not change", path);
        m_path.pop_back();
        return;
    }
    Note("the file sets " + changed + " to " + value);
    const size_t before = Frames(device).size();
    SendClick(open.Centre(), "open the settings file", open.window);
    AnswerFileChooser(path);
    WaitQuiet();
    for (int i = 0; i < 3 && OnUi<bool>([] { return NativeDialogShown() || ModalDialog(); }); ++i) HandleFront(1, nullptr);
    // The device's worker passes its queue on in its own time: the loaded value
    // may reach the device a moment later, or with the crawl's later steps (none
    // of which saves), which Finish looks at again.
    m_fileOpened = {device, before, changed + value};
    Poll([&] { return !OpenedFileSent().empty(); }, 2000);
    CheckOpenedFileSent();
    m_path.pop_back();
}

std::string Crawler::OpenedFileSent() {
    std::string sent;
    if (!m_fileOpened.device) return sent;
    const std::vector<std::string> frames = Frames(m_fileOpened.device);
    for (size_t i = m_fileOpened.framesBefore; i < frames.size(); ++i)
        if (frames[i].find(m_fileOpened.setting) != std::string::npos) sent += (sent.empty() ? "" : ", ") + frames[i].substr(0, 60);
    return sent;
}

void Crawler::CheckOpenedFileSent() {
    const std::string sent = OpenedFileSent();
    if (!sent.empty())
        Gap("settings file open that sends frames: " + m_fileOpened.setting.substr(0, 6),
            "after opening the file, before any save: " + sent);
}

void Crawler::CheckTreeListBoxes(wxWindow* dialog) {
    struct Box {
        wxTreeListCtrl* tree = nullptr;
        wxTreeListItem item;
        wxRect box;  // where the check box is drawn, on the screen
        std::string name;
    };
    // The first device of each list of devices with check boxes: a row below the
    // list's first, a row without rows of its own.
    const std::vector<Box> boxes = OnUi<std::vector<Box>>([&] {
        std::vector<Box> out;
        // A dialog that closed while the crawl looked at it has nothing to tick.
        if (!Alive(dialog)) return out;
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            if (!w->IsShownOnScreen()) return;
            auto* tree = dynamic_cast<wxTreeListCtrl*>(w);
            if (tree && tree->HasFlag(wxTL_CHECKBOX)) {
                wxTreeListItem item = tree->GetFirstItem();
                while (item.IsOk() && tree->GetFirstChild(item).IsOk()) item = tree->GetFirstChild(item);
                wxDataViewCtrl* view = tree->GetDataView();
                if (item.IsOk() && view && view->GetColumnCount() > 0) {
                    const wxDataViewItem row(item.GetID());
                    view->EnsureVisible(row);
                    // The box at the start of the first column's cell, centred in the row.
                    const wxRect cell = view->GetItemRect(row, view->GetColumn(0));
                    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(view);
                    if (!cell.IsEmpty())
                        out.push_back({tree, item,
                                       wxRect(view->ClientToScreen(wxPoint(cell.x, cell.y + (cell.height - box.y) / 2)), box),
                                       Utf8(tree->GetItemText(item))});
                }
            }
            for (wxWindow* c : w->GetChildren())
                if (!c->IsTopLevel()) walk(c);
        };
        walk(dialog);
        return out;
    });
    for (const Box& box : boxes) {
        auto state = [&] { return OnUi<int>([&] { return Alive(box.tree) ? int(box.tree->GetCheckedState(box.item)) : -1; }); };
        // Anywhere the box is drawn: near its corners and in its middle, each click
        // ticks or clears it.
        const wxRect& b = box.box;
        for (const wxPoint& at : {wxPoint(b.x + 2, b.y + 2), wxPoint(b.x + b.width / 2, b.y + b.height / 2),
                                  wxPoint(b.GetRight() - 2, b.GetBottom() - 2)}) {
            const int before = state();
            const std::string step = "the check box of \"" + box.name + "\" at " + std::to_string(at.x - b.x) + "," +
                                     std::to_string(at.y - b.y);
            SendClick(at, step);
            WaitQuiet();
            if (state() == before)
                Gap("check box click that does not tick: " + ClassOf(Utf8(OnUi<wxString>([&] { return NameOf(dialog); }))),
                    step + ": a click on it leaves it as it was");
        }
    }
}

void Crawler::ReturnToView(int id) {
    // A strip button may have left for another page: back to this view.
    const bool elsewhere = OnUi<bool>([] {
        CVendrixDlg* main = ProgramWindow();
        return main && main->Dispatcher().CurrentPage() != main->DeviceWindow();
    });
    if (!elsewhere) return;
    const Control view = TopBarButton(id);
    if (view.window) SendClick(view.Centre(), "back to view " + std::to_string(id), view.window);
    WaitQuiet();
}

namespace {

// The test program's build, as its file's time and size.
std::string ProgramBuild() {
    struct stat st {};
    if (stat("/proc/self/exe", &st) != 0) return "unknown";
    return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "-" + std::to_string(st.st_size);
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

void Crawler::Finish() {
    CheckWatch();
    CheckOpenedFileSent();
    CheckPictures("the end of the crawl");
    CheckStates();
    const std::string variant = PartName(GetParam());
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_begun).count();
    // A class whose code offers a right-click menu, shown but never right-clicked.
    for (const auto& [cls, where] : m_rightClickShown)
        if (!m_rightClicked.count(cls)) Gap("right-click menu never opened: " + cls, where);
    std::vector<std::string> notChecked;
    int checked = 0;
    for (const auto& [dialog, reason] : m_okChecks)
        if (reason.empty()) ++checked;
        else notChecked.push_back(dialog + ": " + reason);
    std::vector<std::string> cancelNotChecked;
    int cancelChecked = 0;
    for (const auto& [dialog, reason] : m_cancelChecks)
        if (reason.empty()) ++cancelChecked;
        else cancelNotChecked.push_back(dialog + ": " + reason);
    std::ofstream summary(ReportDir() + "/crawl-summary.txt");
    summary << "crawl " << variant << " (part " << GetParam().part << " of " << GetParam().parts << ", "
            << m_unitsDone.size() << " units done of " << m_unitsMet.size() << " met): " << m_windows << " windows, "
            << m_presses << " presses, " << m_rowsEdited << " rows edited (" << m_popupRows << " on "
            << m_popupPages << " pop-up pages), " << m_contextMenus << " context menus opened, " << seconds << " s; "
            << m_reached.size() << " windows, menus and pages reached; OK kept the edits in " << checked << " of "
            << m_okChecks.size() << " modal dialogs, Cancel checked in " << cancelChecked << "\n\nreached:\n";
    {
        // For the sums over a variant's parts (scripts/crawl-summary.py).
        std::ofstream counts(ReportDir() + "/crawl-counts.txt");
        counts << "variant=" << VariantName(GetParam()) << "\npart=" << GetParam().part << "\nparts=" << GetParam().parts
               << "\nwindows=" << m_windows << "\npresses=" << m_presses << "\nrows=" << m_rowsEdited
               << "\ncontext_menus=" << m_contextMenus << "\nok_checked=" << checked << "\nmodal_dialogs=" << m_okChecks.size()
               << "\ncancel_checked=" << cancelChecked << "\npopup_rows=" << m_popupRows << "\npopup_pages=" << m_popupPages
               << "\ngaps=" << m_gaps.size() << "\nseconds=" << seconds << "\nrow_pages_judged=" << m_rowPagesJudged.size()
               << "\nscroll_bars_clicked=" << m_barsTried.size() << "\n";
        for (const std::string& n : notChecked) counts << "ok_not_checked=" << n << "\n";
        for (const std::string& n : cancelNotChecked) counts << "cancel_not_checked=" << n << "\n";
        for (const std::string& r : m_reachedLog) counts << "reached=" << r.substr(0, r.find("  <-  ")) << "\n";
        WriteListCounts(counts);
        for (const std::string& state : m_statesReached) counts << "state=" << state << "\n";
        // The catalogue's models this part judged, each with its pages judged.
        for (const auto& [model, pages] : m_modelsJudged) counts << "model=" << model << "|" << pages << "\n";
        // The units met and done, and the build of the program that met them: the
        // summary weighs a crawl's parts against each other only when one build ran them all.
        counts << "build=" << ProgramBuild() << "\n";
        for (const std::string& unit : m_unitsMet) counts << "unit_met=" << OneLine(unit) << "\n";
        for (const std::string& unit : m_unitsDone) counts << "unit_done=" << OneLine(unit) << "\n";
    }
    for (const std::string& r : m_reachedLog) summary << "  " << r << "\n";
    summary << "\nmodal dialogs whose OK could not be checked:\n";
    for (const std::string& n : notChecked) summary << "  " << n << "\n";
    summary << "\nmodal dialogs whose Cancel could not be checked:\n";
    for (const std::string& n : cancelNotChecked) summary << "  " << n << "\n";
    summary << "\nclasses whose code takes the right button (from the sources):\n";
    for (const RightClickClass& c : RightClickClasses())
        summary << "  " << c.name << " (" << c.where << "): "
                << (!c.offersMenu                  ? "no menu of its own"
                    : m_rightClicked.count(c.name) ? "right-clicked"
                                                   : "not shown in this crawl")
                << "\n";
    summary << "\npages whose rows were judged for their reach (" << m_rowPagesJudged.size() << "):";
    for (const std::string& page : m_rowPagesJudged) summary << " " << page;
    summary << "\nscroll bars clicked to bring rows in (" << m_barsTried.size() << "):";
    for (const std::string& bar : m_barsTried) summary << " " << bar << ";";
    summary << "\n";
    if (GetParam().catalogue) {
        summary << "\nmodels of the catalogue judged (" << m_modelsJudged.size() << "):";
        for (const auto& [model, pages] : m_modelsJudged) summary << " " << model << " (" << pages << " pages);";
        summary << "\n";
    }
    summary << "\npages the navigation must reach (" << m_expect.pageFile << ", " << m_expect.navigationFile << "):";
    for (const wxString& page : m_expect.pages) summary << " " << Utf8(page);
    summary << "\n";
    FinishRowEdits(summary);
    summary << ListsLine();
    summary << "\ngaps:\n";
    for (const auto& [id, detail] : m_gaps) summary << "  " << id << "  (" << detail << ")\n";
    std::set<std::string> expected;
    for (const Listed& k : ReadListed("known_gaps.txt"))
        if (k.For(GetParam())) expected.insert(k.id);
    for (const auto& [id, detail] : m_gaps)
        if (!expected.count(id))
            ADD_FAILURE() << "crawl " << variant << " found a gap no issue names: " << id << "\n  " << detail
                          << "\n  (report: " << ReportDir() << ")";
    for (const std::string& id : expected)
        if (!m_gaps.count(id))
            ADD_FAILURE() << "crawl " << variant << " no longer finds the known gap \"" << id
                          << "\": take its line out of tests/journeys/known_gaps.txt";
    // The dialogs whose OK cannot be checked are the expected ones: a dialog that
    // moves from checked to not checked fails, and so does one that became checkable.
    std::map<std::string, std::string> expectedNotChecked;
    for (const Listed& d : ReadListed("ok_not_checked.txt"))
        if (d.For(GetParam())) expectedNotChecked[d.id] = d.why;
    for (const auto& [dialog, reason] : m_okChecks) {
        if (!reason.empty() && !expectedNotChecked.count(dialog))
            ADD_FAILURE() << "crawl " << variant << ": the OK of " << dialog << " was not checked (" << reason
                          << "), and tests/journeys/ok_not_checked.txt does not expect that";
        if (reason.empty() && expectedNotChecked.count(dialog))
            ADD_FAILURE() << "crawl " << variant << ": the OK of " << dialog
                          << " is checked now: take its line out of tests/journeys/ok_not_checked.txt";
    }
    for (const auto& [dialog, why] : expectedNotChecked)
        if (!m_okChecks.count(dialog))
            ADD_FAILURE() << "crawl " << variant << " no longer meets " << dialog
                          << ", which tests/journeys/ok_not_checked.txt lists for it";
    // So are those whose Cancel cannot be checked.
    std::map<std::string, std::string> expectedCancelNotChecked;
    for (const Listed& d : ReadListed("cancel_not_checked.txt"))
        if (d.For(GetParam())) expectedCancelNotChecked[d.id] = d.why;
    for (const auto& [dialog, reason] : m_cancelChecks) {
        if (!reason.empty() && !expectedCancelNotChecked.count(dialog))
            ADD_FAILURE() << "crawl " << variant << ": the Cancel of " << dialog << " was not checked (" << reason
                          << "), and tests/journeys/cancel_not_checked.txt does not expect that";
        if (reason.empty() && expectedCancelNotChecked.count(dialog))
            ADD_FAILURE() << "crawl " << variant << ": the Cancel of " << dialog
                          << " is checked now: take its line out of tests/journeys/cancel_not_checked.txt";
    }
    for (const auto& [dialog, why] : expectedCancelNotChecked)
        if (!m_cancelChecks.count(dialog))
            ADD_FAILURE() << "crawl " << variant << " no longer meets " << dialog
                          << ", which tests/journeys/cancel_not_checked.txt lists for it";
    std::printf("crawl %s: %d windows, %d presses, %d rows edited (%d on %d pop-up pages), %d context menus opened, "
                "%lld s; %zu gaps; OK checked in %d of %zu modal dialogs, Cancel in %d\n",
                variant.c_str(), m_windows, m_presses, m_rowsEdited, m_popupRows, m_popupPages, m_contextMenus,
                static_cast<long long>(seconds), m_gaps.size(), checked, m_okChecks.size(), cancelChecked);
    for (const std::string& n : notChecked) std::printf("  OK not checked: %s\n", n.c_str());
    for (const std::string& n : cancelNotChecked) std::printf("  Cancel not checked: %s\n", n.c_str());
}

void Crawler::RunCrawl() {
    // A part walks the whole program before and around its own units: on a busy
    // machine that takes up to two minutes.
    testenv::SetHangBoundOfThisTest(std::chrono::seconds(480));
    const CrawlVariant variant = GetParam();
    m_begun = std::chrono::steady_clock::now();
    CheckScreen();
    if (HasFatalFailure()) return;
    // Beside the RFID reader, as a user who has its changes take effect at once:
    // every edit of a setting row then reaches the reader.
    if (variant.device == CrawlDevice::RfidReader)
        platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "REALTIMETRANS", "1");
    // The program with its test features on, as a user who has set them.
    if (variant.testFeatures) platform::WriteProfileString(testenv::SettingsDir() + "/zeph.ini", "cfg", "test", "1");
    Start({.language = variant.language,
           .serialScanner = variant.device == CrawlDevice::SerialScanner,
           .networkReader = variant.device == CrawlDevice::NetworkReader,
           .rfidReader = variant.device == CrawlDevice::RfidReader,
           .fixedReader = variant.device == CrawlDevice::FixedReader,
           .ocrReader = variant.device == CrawlDevice::OcrReader,
           .logging = true});
    if (HasFatalFailure()) return;
    // The scanner holds configuration sets, so that the library view is offered and
    // crawled too, and its camera gives images as a device's does.
    if (variant.device == CrawlDevice::SerialScanner) {
        sim::SetLibrary(Scanner()->Engine(),
                        {sim::EncodeLibrarySet({0, "Line A", true, 2, -1, -1, "SCNMOD0;C12ENA1;"}),
                         sim::EncodeLibrarySet({1, "Line B", false, 1, -1, -1, "SCNMOD1;C39ENA1;"})},
                        true);
        m_camera.Install(*Scanner());
        // It holds a device script ("ab"), so that the script editor has one to export.
        Scanner()->Engine().SetCommand(sim::SimCommand{"SCRDAT", "0M4L6162", "0M0L", "", sim::SimCommand::Ok});
        // Its prefix is on, so that the prefix text's row is one a user can edit.
        Scanner()->Engine().SetCommand(sim::SimCommand{"PFXENA", "1", "0", "0-1", sim::SimCommand::Ok});
    }
    // The fixed and the OCR reader take pictures as the scanner's camera does.
    if (variant.device == CrawlDevice::FixedReader) m_camera.Install(*FixedReader());
    if (variant.device == CrawlDevice::OcrReader) m_camera.Install(*OcrReader());
    // The serial devices read after each trigger, sending plain data or binary packets.
    SetUpReads();
    // The fixed reader focuses on a point too, so that its quick pane offers the
    // focus button's menu.
    if (variant.device == CrawlDevice::FixedReader) {
        sim::SimCommand point{"FOCPOT", "0X0Y", "0X0Y", "", sim::SimCommand::Ok};
        point.value = sim::SimCommand::Any;
        FixedReader()->Engine().SetCommand(point);
    }
    if (variant.states) PrepareStateDevices();
    m_texts = std::make_unique<ShippedTexts>(variant.language);
    if (std::string(variant.language) == "cn") m_englishOnly = EnglishOnlyTexts();
    RunOnUi([] { InstallUnhandledWatch(); });
    m_path.push_back("home");
    Reach("home page", false);
    if (variant.home && variant.device == CrawlDevice::NetworkReader) {
        CrawlHomeActions();
    } else if (variant.catalogue) {
        CrawlCatalogue();
    } else if (variant.home) {
        // The home page as it shows a chosen device: the information rows, picture
        // and statistics its own panels draw are read too.
        Send("the device in the tree", [&] { ChooseDevice(CrawlDeviceNode(CrawlDevice::SerialScanner)); });
        WaitQuiet();
        Reach("home page with the scanner chosen", true);
        CheckLists("home page");
        if (Owns("home page")) {
            InUnit unit(*this);
            CheckTexts("home page");
            CrawlContextMenus("home page", 0);
            CheckPlacement(OnUi<wxRect>([] { return ProgramWindow() ? ProgramWindow()->GetScreenRect() : wxRect(); }),
                           "window", "the main window");
        }
        CrawlTopBar();
    } else if (variant.states) {
        OpenDeviceWindow();
        if (HasFatalFailure()) return;
        CrawlStates();
    } else {
        NoteHomeOffer();
        OpenDeviceWindow();
        if (HasFatalFailure()) return;
        if (variant.leastSize) MakeMainWindowLeast();
        CrawlDeviceWindow();
    }
    m_path.resize(1);
    Finish();
}

}  // namespace journey
