// The pages of the shipped description files that the navigation reaches in the
// configuration window of each catalogue model that has them: the handheld
// scanner's comparison with a settings file, device script and driver's-licence
// pages, the OCR reader's page, and the fixed reader's imaging and network pages,
// which hold the control types no other page shows. Online (the scanner simulator
// over TCP, playing that model) each page is chosen in the title column and by the
// command search's jump, its rows are built, and a value changed on it is written
// to the device and saved in a settings file; offline (the catalogue's model and
// its settings file) the same pages show what needs no device and save to a file.
#include "DeviceWindowRig.h"
#include "SimLink.h"
#include "WidgetTestSupport.h"
#include "common/Artifacts.h"
#include "common/RecordingUiServices.h"
#include "common/ScreenCapture.h"
#include "connection/DeviceInfo.h"
#include "connection/DeviceMnt.h"
#include "connection/SaveCfg.h"
#include "controls/AssemblyControl.h"
#include "controls/BQControl.h"
#include "controls/ButtonControls.h"
#include "controls/ComboControls.h"
#include "controls/CompareDefaultControl.h"
#include "controls/CompareXmlControl.h"
#include "controls/EXPEGPControl.h"
#include "controls/EditControls.h"
#include "controls/FocusControls.h"
#include "controls/IPAddressCtrlV4.h"
#include "controls/JsControl.h"
#include "controls/LicenseCodeControl.h"
#include "controls/OcrControls.h"
#include "controls/PreproImageControl.h"
#include "controls/RangeControls.h"
#include "description/CfgTitlePanelMntInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/TabPageNodeXmlInfo.h"
#include "devicewindow/DeviceCfgPanes.h"
#include "devicewindow/DeviceWindowPrompts.h"
#include "pages/ui/CfgTitlePanelStatic.h"
#include "pages/ui/PageDlg.h"
#include "shell/widgets/PrivateMessages.h"
#include "sim/CommandEngine.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The configuration window's file dialogs answer with the next prepared path;
// leaving with changes drops them.
class CFilePrompts : public IDeviceWindowPrompts {
public:
    CFilePrompts() { InstallDeviceWindowPrompts(this); }
    ~CFilePrompts() override { InstallDeviceWindowPrompts(nullptr); }
    wxString ChooseSettingsFile(wxWindow*, bool) override {
        const wxString f = next;
        next.clear();
        return f;
    }
    int ShowDefaultsMenu(wxWindow*, const wxPoint&, const std::vector<std::pair<int, wxString>>&) override { return 0; }
    int AskToKeepChanges(wxWindow*, const std::vector<UndoSaveRow>&) override { return CUndoSaveInfoDlg::kResultNo; }
    void ShowTimedMessage(wxWindow*, const wxString&, int) override {}
    wxString next;
};

// One row a page must build: its command, its control type and the row's class.
struct RowCase {
    const wchar_t* command;
    const wchar_t* type;
    std::function<bool(ISettingControl*)> isClass;
    bool offline;  // the reader keeps it without a device
};

// The row is of exactly that class (COMBOBOXEX's row derives from COMBOBOX's).
template <class C>
std::function<bool(ISettingControl*)> Is() {
    return [](ISettingControl* c) { return c && typeid(*c) == typeid(C); };
}

// A setting the change on a page must write: permanently in the save's frames,
// or on its own as a temporary ('#') setting before them.
struct Written {
    std::string command;
    std::string value;
    bool temporary = false;
};

class ShippedPages;

struct PageCase {
    const wchar_t* page;
    const wchar_t* nodeKey;  // the title column's node
    std::vector<RowCase> rows;
    // Changes values through the page's rows; what the device and the file must get.
    std::function<std::vector<Written>(ShippedPages&, CDeviceMainDlg*, bool online)> change;
};

// What the simulator got: the commands of its request frames of one kind ('@' or
// '#'). A frame groups the commands that share their first three letters
// ("@NETIPA1.2.3.4,SPD2;" holds NETIPA1.2.3.4 and NETSPD2); the values here hold
// no ',' or ';'.
std::set<std::string> FrameItems(const std::vector<std::string>& bodies, char kind) {
    std::set<std::string> items;
    for (const std::string& body : bodies) {
        if (body.empty() || body[0] != kind) continue;
        for (const wxString& group : wxSplit(wxString::FromUTF8(body.substr(1)), ';', 0)) {
            const wxArrayString parts = wxSplit(group, ',', 0);
            for (size_t i = 0; i < parts.size(); ++i)
                if (!parts[i].empty()) items.insert((i == 0 ? parts[i] : parts[0].Left(3) + parts[i]).utf8_string());
        }
    }
    return items;
}

// The name -> value pairs of a saved settings file.
std::map<std::string, std::string> FileValues(const wxString& path) {
    std::map<std::string, std::string> values;
    wxXmlDocument doc;
    if (!doc.Load(path) || !doc.GetRoot()) return values;
    for (wxXmlNode* n = doc.GetRoot()->GetChildren(); n; n = n->GetNext())
        if (n->GetName() == wxT("Command"))
            values[n->GetAttribute(wxT("CommandName")).utf8_string()] = n->GetAttribute(wxT("Value")).utf8_string();
    return values;
}

class ShippedPages : public ::testing::Test {
public:
    CCmdNameXmlInfo* Item(CDeviceMainDlg* w, const wchar_t* name) {
        return w->Command().GetPageDescription()->FindCommand(name);
    }
    template <class C>
    C* RowOf(CDeviceMainDlg* w, const wchar_t* name) {
        CCmdNameXmlInfo* item = Item(w, name);
        return item ? dynamic_cast<C*>(item->m_control) : nullptr;
    }
    // Runs a change that goes through the item's value setter; online it waits
    // for the worker's preview of the new value, when the change has one and the
    // page shows the image panel (beside other pages the previews wait for it).
    void Changing(CDeviceMainDlg* w, bool online, const std::function<void()>& change, bool previewed = true) {
        const size_t sent = w->LiveCommandsSent();
        change();
        if (online && previewed && w->ImagePanelShown()) {
            ASSERT_TRUE(widgettest::WaitUntil([&] { return w->LiveCommandsSent() > sent; }));
        }
    }
    // A settings file of another device with one differing value.
    wxString OtherDevicesFile(const std::string& command, const std::string& value) {
        const std::string path = testenv::MakeTempDir("other") + "/other.xml";
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tambel DeviceType=\"other\">"
                            << "<Command CommandName=\"" << command << "\" Value=\"" << value << "\"/></Tambel>\n";
        return wxString::FromUTF8(path);
    }

protected:
    void SetUp() override {
        ASSERT_TRUE(devwin::LoadWindowTables());
        ASSERT_TRUE(CDeviceMnt::Instance()->Load(
            wxString::FromUTF8(testenv::ProgramDir() + "/Config/devicesinfo.xml"), wxT("cn")));
        CVendrixDlg::SetDeviceWindowFactory(
            [](wxWindow* parent, const DeviceRecordPtr& device, bool online, int command, int* failure) -> CHalvorBase* {
                return CDeviceMainDlg::Open(parent, device, online, command, failure);
            });
        main_ = devwin::ShowMainWindow(1280, 900);
    }
    void TearDown() override {
        delete main_;
        CVendrixDlg::SetDeviceWindowFactory({});
        sim_.Stop();
        CDeviceMnt::Instance()->Clear();
        CTransCmdInfo::Instance().Clear();
    }

    const CDeviceInfo* CatalogueModel(const wxString& key) {
        for (const auto& category : CDeviceMnt::Instance()->Categories()) {
            auto found = category->m_devices.find(key);
            if (found != category->m_devices.end()) return found->second.get();
        }
        return nullptr;
    }

    // The simulator plays the model (its own table, or the handheld's default
    // ones); the record names its product as discovery would and gets the
    // catalogue's model for that name.
    CDeviceMainDlg* OpenOnline(const char* table, const wxString& product) {
        if (table) {
            sim::CommandTable t;
            std::string error;
            EXPECT_TRUE(t.LoadDevice(table, &error)) << error;
            sim_.Engine().ReplaceTable(std::move(t));
        }
        EXPECT_TRUE(sim_.StartTcp());
        simlink::PointAtTcp(record_, sim_);
        record_.productName = product;
        EXPECT_NE(CDeviceMnt::Instance()->AttachDeviceInfo(&record_), nullptr);
        if (main_->OpenDeviceWindow(UnownedRecord(&record_), true, IDB_DEVICE_PARAMETERS) != 1) return nullptr;
        widgettest::Pump(30);
        return devwin::DeviceWindowOf(main_);
    }
    // The model opened without a device, as the home page's catalogue opens it.
    CDeviceMainDlg* OpenOffline(const wxString& key) {
        const CDeviceInfo* model = CatalogueModel(key);
        EXPECT_NE(model, nullptr) << key;
        if (!model) return nullptr;
        auto* copy = new CDeviceInfo;
        copy->CopyFrom(*model, false);
        copy->m_offlineVersion = model->m_offlineVersion;
        offline_.productName = model->m_key;
        offline_.SetCatalogueModel(copy);
        if (main_->OpenDeviceWindow(UnownedRecord(&offline_), false, IDB_OFFLINE_CFG) != 1) return nullptr;
        widgettest::Pump(30);
        return devwin::DeviceWindowOf(main_);
    }

    // Chooses the title column's node of the key and returns the page the right
    // pane then shows.
    CPageDlg* ChooseNode(CDeviceMainDlg* w, const wxString& key, const wxString& page) {
        CCfgTitlePanelMntInfo& column = w->LeftPane()->TitlePanel()->List();
        CCfgTitlePanelInfo* node = nullptr;
        std::function<void(const std::vector<std::unique_ptr<CCfgTitlePanelInfo>>&)> find =
            [&](const std::vector<std::unique_ptr<CCfgTitlePanelInfo>>& nodes) {
                for (const auto& n : nodes) {
                    if (n->m_key == key) node = n.get();
                    find(n->m_children);
                }
            };
        find(column.m_nodes);
        if (!node || !node->m_page) return nullptr;
        EXPECT_EQ(node->m_page->m_name, page);
        column.SelectNode(node);
        widgettest::Pump(20);
        if (w->RightPane()->CurrentNode() != node) return nullptr;
        return w->RightPane()->CurrentPage();
    }

    // Every page of the case: reached from the column and by the command search,
    // its rows built, a change written and saved.
    void VisitPages(CDeviceMainDlg* w, const std::vector<PageCase>& pages, bool online, const std::string& model) {
        ASSERT_NE(w, nullptr);
        for (const PageCase& p : pages) {
            SCOPED_TRACE(wxString(p.page).utf8_string());
            CPageDlg* page = ChooseNode(w, p.nodeKey, p.page);
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->IsShownOnScreen());
            CCmdNameXmlInfo* first = nullptr;
            for (const RowCase& r : p.rows) {
                SCOPED_TRACE(wxString(r.command).utf8_string());
                CCmdNameXmlInfo* item = Item(w, r.command);
                if (!online && !r.offline) {
                    EXPECT_EQ(item, nullptr);
                    continue;
                }
                ASSERT_NE(item, nullptr);
                if (!first) first = item;
                EXPECT_EQ(item->m_controlType, wxString(r.type));
                ASSERT_NE(item->m_control, nullptr);
                EXPECT_TRUE(r.isClass(item->m_control));
                auto* control = dynamic_cast<CControlBase*>(item->m_control);
                ASSERT_NE(control, nullptr);
                // The row stands on the shown page (or the page's scrolled inner panel).
                bool onPage = false;
                for (wxWindow* at = control->GetPage(); at && !onPage; at = at->GetParent()) onPage = at == page;
                EXPECT_TRUE(onPage);
                EXPECT_TRUE(control->IsShown());
                if (wxWindow* value = control->GetValueWindow()) {
                    EXPECT_TRUE(value->IsShownOnScreen());
                }
            }
            ASSERT_NE(first, nullptr);
            const std::string shot =
                model + (online ? "_online_" : "_offline_") + wxString(p.page).utf8_string() + ".png";
            EXPECT_TRUE(testenv::SaveArtifact(testenv::CaptureWindow(main_), "shipped_pages", shot));

            // The command search's jump to a row of the page chooses its node.
            ASSERT_NE(ChooseNode(w, w->LeftPane()->TitlePanel()->List().m_nodes[0]->m_key,
                                 w->LeftPane()->TitlePanel()->List().m_nodes[0]->m_page->m_name),
                      nullptr);
            const wxString pageName = p.page;
            SendPrivateMessage(w, kMsgShowSetting, reinterpret_cast<intptr_t>(&pageName),
                               reinterpret_cast<intptr_t>(first));
            widgettest::Pump(20);
            ASSERT_NE(w->RightPane()->CurrentNode(), nullptr);
            EXPECT_EQ(w->RightPane()->CurrentNode()->m_page->m_name, pageName);

            const std::vector<Written> written = p.change(*this, w, online);
            if (HasFatalFailure()) return;
            ASSERT_FALSE(written.empty());
            if (online) {
                ui_.messages.clear();
                sim_.ClearReceived();
                w->OnSkinButton(CDeviceMainDlg::ID_SAVE_DEVICE, nullptr);
                ASSERT_TRUE(widgettest::WaitUntil(
                    [&] {
                        for (const auto& m : ui_.Messages())
                            if (m.text.Contains(wxString(L"保存成功!"))) return true;
                        return false;
                    },
                    10000))
                    << (ui_.Messages().empty() ? std::string() : ui_.Messages().back().text.utf8_string());
                const std::vector<std::string> bodies = sim::FrameBodies(sim_.ReceivedFrames());
                const std::set<std::string> permanent = FrameItems(bodies, '@'), temporary = FrameItems(bodies, '#');
                for (const Written& s : written) {
                    SCOPED_TRACE(s.command);
                    EXPECT_EQ((s.temporary ? temporary : permanent).count(s.command + s.value), 1u)
                        << testing::PrintToString(bodies);
                    EXPECT_EQ((s.temporary ? permanent : temporary).count(s.command + s.value), 0u);
                    EXPECT_EQ(sim_.Engine().Current(s.command), s.value);
                }
            }
            const wxString file = wxString::FromUTF8(testenv::MakeTempDir("saved")) + wxT("/settings.xml");
            prompts_.next = file;
            w->OnSkinButton(CDeviceMainDlg::ID_SAVE_FILE, nullptr);
            const std::map<std::string, std::string> saved = FileValues(file);
            for (const Written& s : written) {
                SCOPED_TRACE(s.command);
                ASSERT_EQ(saved.count(s.command), 1u);
                EXPECT_EQ(saved.at(s.command), s.value);
            }
        }
    }

    CRecordingUiServices ui_;
    CFilePrompts prompts_;
    sim::ScannerSim sim_;
    DeviceRecord record_;
    DeviceRecord offline_;
    CVendrixDlg* main_ = nullptr;
};

// The handheld scanner's comparison, script and licence pages.
std::vector<PageCase> HandheldPages() {
    return {
        {L"CompareFile", L"CompareFile", {{L"CMPXML", L"COMPAREXML", Is<CCompareXmlControl>(), true}},
         [](ShippedPages& t, CDeviceMainDlg* w, bool online) -> std::vector<Written> {
             // Another device's file: its beeper volume is cloned into this one.
             CCompareXmlDlg* dlg = t.RowOf<CCompareXmlControl>(w, L"CMPXML")->GetDialog();
             const std::string volume = online ? "0" : "1";
             dlg->ShowUnmatched()->SetValue(true);
             dlg->OnShowFilterChanged();
             dlg->OpenChosenFile(t.OtherDevicesFile("BEPVOL", volume));
             CCompareList* list = dlg->List();
             for (size_t i = 0; i < list->Rows().size(); ++i)
                 list->SetTicked(i, list->Rows()[i].item->m_commandName == wxT("BEPVOL"));
             EXPECT_EQ(list->TickedItems().size(), 1u);
             // A cloned value waits for the save; it is not tried on the device first.
             t.Changing(w, online, [&] { dlg->OnClone(); }, false);
             EXPECT_EQ(t.Item(w, L"BEPVOL")->m_currentValue, wxString(volume));
             return {{"BEPVOL", volume}};
         }},
        {L"Script", L"Script", {{L"SCRDAT", L"JS", Is<CJsControl>(), true}},
         [](ShippedPages& t, CDeviceMainDlg* w, bool online) -> std::vector<Written> {
             CJsDlg* dlg = t.RowOf<CJsControl>(w, L"SCRDAT")->GetDialog();
             dlg->Editor()->SetValue(wxT("ab"));
             EXPECT_EQ(dlg->Status(), wxT("OK"));
             t.Changing(w, online, [&] { dlg->CheckAndCommit(); });
             // The mode, "M", the count of hexadecimal digits, "L", the script's bytes.
             EXPECT_EQ(t.Item(w, L"SCRDAT")->m_currentValue, wxT("0M4L6162"));
             return {{"SCRDAT", "0M4L6162"}};
         }},
        {L"DriverLicense", L"DriverLicense", {{L"DLPARS", L"LICENSECODE", Is<CLicenseCodeControl>(), true}},
         [](ShippedPages& t, CDeviceMainDlg* w, bool online) -> std::vector<Written> {
             CLicenseCodeDlg* dlg = t.RowOf<CLicenseCodeControl>(w, L"DLPARS")->GetDialog();
             dlg->Extraction()->SetValue(true);
             t.Changing(w, online, [&] { dlg->UpdateItemValue(); });
             return {{"DLPARS", "00045d005e01"}};
         }},
    };
}

// The OCR reader's page: an editor button for each of its three settings.
std::vector<PageCase> OcrPages() {
    return {
        {L"OCR", L"OCR",
         {{L"INCCMP", L"INCCMP", Is<CINCCMPControl>(), true},
          {L"INCOCH", L"INCOCH", Is<CINCOCHControl>(), true},
          {L"INCORU", L"INCORU", Is<CINCORUControl>(), true}},
         [](ShippedPages& t, CDeviceMainDlg* w, bool online) -> std::vector<Written> {
             // One rule: line 1 must read "AA9" character by character.
             const wxString rules = wxT("1ZA1ZB414139ZC");
             t.Changing(w, online, [&] { t.Item(w, L"INCORU")->SetValue(rules, &rules); });
             return {{"INCORU", "1ZA1ZB414139ZC"}};
         }},
    };
}

// The fixed reader's imaging and network pages and its file comparison.
std::vector<PageCase> FixedReaderPages() {
    return {
        {L"Imaging", L"Imaging",
         {{L"EXPEGP", L"EXPCONTROL", Is<CEXPEGPControl>(), true},
          // The fixed readers' focus is a plain number.
          {L"FOCPOS", L"RANGEEDIT", Is<CEditRangeControl>(), true},
          {L"IMGPRE", L"PREIMAGE", Is<CPreproImageControl>(), true},
          {L"ILLPWR", L"SLIDER", Is<CSliderControl>(), true},
          {L"CQPSTD", L"QxBQ", Is<CBQControl>(), true}},
         [](ShippedPages& t, CDeviceMainDlg* w, bool online) -> std::vector<Written> {
             const wxString light = wxT("60"), grading = wxT("0N1E4T|1N1E4T|2N1E1T");
             t.Changing(w, online, [&] { t.Item(w, L"ILLPWR")->SetValue(light, &light); });
             t.Changing(w, online, [&] { t.Item(w, L"CQPSTD")->SetValue(grading, &grading); });
             return {{"ILLPWR", "60"}, {"CQPSTD", "0N1E4T|1N1E4T|2N1E1T"}};
         }},
        {L"Network", L"Network",
         {{L"NETIPA", L"IPV4", Is<CIPAddressCtrlV4>(), true},
          {L"NETMSK", L"IPV4", Is<CIPAddressCtrlV4>(), true},
          {L"NETGWY", L"IPV4", Is<CIPAddressCtrlV4>(), true},
          {L"NETMAC", L"EDIT_READONLY", Is<CEditReadOnlyControl>(), true},
          {L"NETSPD", L"EDITCOMBOBOX", Is<CEditComboBoxControl>(), true},
          {L"NETTRC", L"RADIO#", Is<CToggleButtonControl>(), true},
          {L"NETHS1", L"EDIT", Is<CEditControl>(), true},
          {L"NETHS2", L"EDIT", Is<CEditControl>(), true},
          {L"NETHSL", L"COMBOBOXEX", Is<CComboBoxExControl>(), true},
          {L"NETKAL", L"ASSEMBLY", Is<CAssemblyControl>(), true}},
         [](ShippedPages& t, CDeviceMainDlg* w, bool online) -> std::vector<Written> {
             // The link speed offers 1000 Mbit/s, which the reader does not report.
             auto* speed = dynamic_cast<wxItemContainer*>(t.RowOf<CEditComboBoxControl>(w, L"NETSPD")->GetValueWindow());
             EXPECT_NE(speed, nullptr);
             if (!speed) return {};
             EXPECT_EQ(speed->GetCount(), 4u);
             const wxString address = wxT("192.168.1.60"), speedValue = wxT("2"), trace = wxT("1");
             t.Changing(w, online, [&] { t.Item(w, L"NETIPA")->SetValue(address, &address); });
             t.Changing(w, online, [&] { t.Item(w, L"NETSPD")->SetValue(speedValue, &speedValue); });
             t.Changing(w, online, [&] { t.Item(w, L"NETTRC")->SetValue(trace, &trace); });
             // A server's new name shows at once among the servers to choose.
             const wxString server = wxT("mes2.plant.local");
             t.Changing(w, online, [&] { t.Item(w, L"NETHS1")->SetValue(server, &server); });
             auto* inUse = dynamic_cast<wxItemContainer*>(t.RowOf<CComboBoxExControl>(w, L"NETHSL")->GetValueWindow());
             EXPECT_NE(inUse, nullptr);
             if (!inUse) return {};
             EXPECT_EQ(inUse->GetCount(), 2u);
             if (inUse->GetCount() == 2) {
                 EXPECT_EQ(inUse->GetString(0), server);
                 EXPECT_EQ(inUse->GetString(1), wxT("backup.plant.local"));
             }
             // The keep-alive's parts write one value; its Default row restores both parts.
             CCmdNameXmlInfo* keepAlive = t.Item(w, L"NETKAL");
             EXPECT_NE(keepAlive->m_nestedGroup, nullptr);
             if (!keepAlive->m_nestedGroup) return {};
             CCmdNameXmlInfo* idle = nullptr;
             CDefaultButtonControl* defaults = nullptr;
             for (CCmdNameXmlInfo* part : keepAlive->m_nestedGroup->m_items) {
                 if (part->m_commandName == wxT("IDL")) idle = part;
                 if (auto* b = dynamic_cast<CDefaultButtonControl*>(part->m_control)) defaults = b;
             }
             EXPECT_NE(idle, nullptr);
             EXPECT_NE(defaults, nullptr);
             if (!idle || !defaults || !defaults->GetButton()) return {};
             EXPECT_TRUE(defaults->GetButton()->IsShownOnScreen());
             const wxString seconds = wxT("90");
             t.Changing(w, online, [&] { idle->SetValue(seconds, &seconds); });
             EXPECT_EQ(keepAlive->m_currentValue, online ? wxT("IDL90CNT3END") : wxT("IDL90CNT5END"));
             t.Changing(w, online, [&] { defaults->GetButton()->Click(wxPoint(2, 2)); });
             EXPECT_EQ(keepAlive->m_currentValue, wxT("IDL30CNT5END"));
             return {{"NETIPA", "192.168.1.60"},
                     {"NETSPD", "2"},
                     {"NETTRC", "1", true},
                     {"NETHS1", "mes2.plant.local"},
                     {"NETKAL", "IDL30CNT5END"}};
         }},
        HandheldPages()[0],
    };
}

TEST_F(ShippedPages, HandheldScannerOnline) {
    VisitPages(OpenOnline(nullptr, wxT("ZEPH-HS100")), HandheldPages(), true, "handheld");
}

TEST_F(ShippedPages, HandheldScannerOffline) {
    VisitPages(OpenOffline(wxT("HS100")), HandheldPages(), false, "handheld");
}

TEST_F(ShippedPages, OcrReaderOnline) {
    VisitPages(OpenOnline("ocr/ocr.tbl", wxT("ZEPH-OCR200")), OcrPages(), true, "ocr");
}

TEST_F(ShippedPages, OcrReaderOffline) {
    VisitPages(OpenOffline(wxT("OCR200")), OcrPages(), false, "ocr");
}

TEST_F(ShippedPages, FixedReaderOnline) {
    VisitPages(OpenOnline("fixed/vz470.tbl", wxT("ZEPH-VZ470")), FixedReaderPages(), true, "fixed");
}

TEST_F(ShippedPages, FixedReaderOffline) {
    VisitPages(OpenOffline(wxT("VZ470")), FixedReaderPages(), false, "fixed");
}

}  // namespace
