// The network settings-file copy with the device name matched, beside two
// networked readers of different models: a settings file saved by 保存 from one
// reader's configuration window goes into that reader and into no reader of
// another model, whose row says that the device name does not match.
#include "ConfigWindowSteps.h"

#include "batch/ui/DeviceBatchPages.h"
#include "batch/ui/NetBatchPages.h"
#include "batch/ui/NetChooseUpgradeDlg.h"
#include "common/TestEnvironment.h"
#include "devices/NetUpgradeList.h"
#include "devices/NetUpgradeStatic.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace journey {
namespace net_settings_copy_journey {

// The settings-file copy page when it is shown (user-interface thread), else null.
CNetConfigCopyDlg* ShownCopyPage() {
    const Spot spot = FindWindowWhere([](wxWindow* w) {
        auto* page = dynamic_cast<CNetConfigCopyDlg*>(w);
        return page && page->IsShownOnScreen();
    });
    return spot.found ? static_cast<CNetConfigCopyDlg*>(spot.window) : nullptr;
}

// The state line of the page's row whose title begins with `node` (the reader's
// model and address), as the list draws it (user-interface thread).
wxString RowState(const wxString& node) {
    wxString state = wxT("(no row)");
    if (CNetConfigCopyDlg* page = ShownCopyPage())
        page->DeviceList()->Rows().ForEachRow([&](CNetUpgradeInfo& row) {
            if (row.Item().Title().StartsWith(node + wxT(" "))) state = row.Item().StateText();
        });
    return state;
}

struct Texts {
    const char* save;
    const char* saved;
    const char* mismatch;
};

Texts TextsOf(const std::string& language) {
    if (language == "en") return {"Save", "Saved!", "The device name does not match!"};
    return {"保存", "保存成功!", "设备名称不匹配!"};
}

class NetSettingsCopy : public ConfigWindowJourney, public ::testing::WithParamInterface<const char*> {
protected:
    // A scanner simulator on its own loopback address, announced on the segment as
    // the product `product` with the serial number `serial`.
    std::unique_ptr<sim::ScannerSim> AddReader(sim::CommandTable table, const std::string& product,
                                               const std::string& serial, int n) {
        std::string error;
        auto reader = std::make_unique<sim::ScannerSim>(std::move(table));
        const std::string address = "127.0.0." + std::to_string(n);
        reader->SetTcpAddress(address);
        EXPECT_TRUE(reader->StartTcp(0, 0, &error)) << error;
        char mac[32];
        std::snprintf(mac, sizeof mac, "02:00:00:00:06:%02X", n);
        EXPECT_GE(Segment()->AddDevice(
                      sim::MakeTextDevice(product, serial, mac, address, reader->ControlPort(), reader->LogPort()),
                      &error),
                  0)
            << error;
        return reader;
    }

    // The request bodies since `from` that set something: '@' frames other than
    // the queries of values.
    static std::vector<std::string> WritesSince(sim::ScannerSim* reader, size_t from) {
        std::vector<std::string> writes;
        const std::vector<std::string> frames = Frames(reader);
        for (size_t i = from; i < frames.size(); ++i) {
            const std::string body = sim::FrameBody(frames[i]);
            if (body.rfind("@", 0) != 0 || body.find_first_of("*&^") != std::string::npos ||
                body.rfind("@QRY", 0) == 0)
                continue;
            writes.push_back(body);
        }
        return writes;
    }

    std::unique_ptr<sim::ScannerSim> m_handheld, m_fixed;
};

const wxString kHandheld = wxT("ZEPH-HS100_127.0.0.3");
const wxString kFixed = wxT("ZEPH-VZ470_127.0.0.4");

// The HS100's settings, saved by 保存 beside it, are copied with the device name
// matched to both readers: the VZ470 is refused before anything reaches it, the
// HS100 takes the file's settings and keeps them.
TEST_P(NetSettingsCopy, AFileSavedBesideOneReaderGoesOnlyIntoReadersOfItsModel) {
    const Texts texts = TextsOf(GetParam());
    Start({.language = GetParam()});
    if (HasFatalFailure()) return;
    sim::CommandTable handheld, fixed;
    std::string error;
    ASSERT_TRUE(handheld.LoadDefault(&error)) << error;
    ASSERT_TRUE(fixed.LoadDevice("fixed/vz470.tbl", &error)) << error;
    m_handheld = AddReader(std::move(handheld), "ZEPH-HS100", "NETHS0001", 3);
    m_fixed = AddReader(std::move(fixed), "ZEPH-VZ470", "NETVZ0001", 4);
    RefreshHomeList();
    if (HasFatalFailure()) return;

    // 保存 in the HS100's configuration window: the file names the reader's model.
    OpenDevice(kHandheld, kHomeParameters, IDB_DEVICE_PARAMETERS);
    if (HasFatalFailure()) return;
    const std::string path = testenv::MakeTempDir("net-copy") + "/hs100.xml";
    Click(wxString::FromUTF8(texts.save));
    AnswerFileChooser(path);
    ASSERT_TRUE(WaitFor([&] { return ::access(path.c_str(), R_OK) == 0; }, "the settings file " + path));
    wxXmlDocument saved;
    ASSERT_TRUE(saved.Load(wxString::FromUTF8(path)));
    EXPECT_EQ(Utf8(saved.GetRoot()->GetAttribute(wxT("DeviceType"))), "ZEPH-HS100");
    const std::map<std::string, std::string> values = SettingsFileValues(path);
    ASSERT_EQ(values.count("SCNTMO"), 1u);
    ReturnHomeKeepingChanges();
    // Home reads its list again, the readers' announcements among it: the batch
    // pages are opened once it shows both readers again.
    ASSERT_TRUE(WaitFor(
        [] {
            CHomePageDlg* home = HomePage();
            if (!home || home->RefreshRunning() || home->RebuildPending()) return false;
            int listed = 0;
            for (const ShownItem& item : ItemsOf(home->Tree()))
                listed += item.kind == wxT("device tree node") &&
                          (item.text.StartsWith(kHandheld + wxT("\r\n")) || item.text.StartsWith(kFixed + wxT("\r\n")));
            return listed == 2;
        },
        "both readers listed at home again", 30000));

    // 设备批量设置 → 网络设备更新配置文件, the file chosen, the name matched.
    ClickId(IDB_BATCH_MENU);
    ClickMenuId(ID_CMD_BATCH_UPDATE_XML_NET - kMenuItemIdBase);
    ASSERT_TRUE(WaitFor([] { return ShownCopyPage() != nullptr; }, "the network settings-file copy page"));
    ClickId(kIdChooseFile);
    AnswerFileChooser(path);
    ASSERT_TRUE(WaitFor([&] { return Utf8(ShownCopyPage()->PathEdit()->GetValue()) == path; }, "the file chosen"));
    EXPECT_TRUE(OnUi<bool>([] { return ShownCopyPage()->MatchBox()->GetValue(); })) << "匹配设备名称 ticked";

    // Both readers chosen by ticking the choice's root.
    const size_t handheldFrom = Frames(m_handheld.get()).size(), fixedFrom = Frames(m_fixed.get()).size();
    const size_t handheldWrites = m_handheld->Engine().WriteCount(), fixedWrites = m_fixed->Engine().WriteCount();
    ClickId(kIdStart);
    ASSERT_TRUE(WaitFor([] { return ModalOf<CNetChooseUpgradeDlg>() != nullptr; }, "the choice of readers"));
    ClickAt(OnUi<Spot>([] {
                CNetChooseUpgradeDlg* dlg = ModalOf<CNetChooseUpgradeDlg>();
                return TreeListCheckBox(dlg->Tree(), dlg->Root());
            }),
            "all online devices");
    ASSERT_TRUE(WaitFor(
        [] {
            CNetChooseUpgradeDlg* dlg = ModalOf<CNetChooseUpgradeDlg>();
            int ticked = 0;
            for (wxTreeListItem i = dlg->Tree()->GetFirstChild(dlg->Root()); i.IsOk(); i = dlg->Tree()->GetNextSibling(i))
                ticked += dlg->Tree()->GetCheckedState(i) == wxCHK_CHECKED;
            return ticked == 2;
        },
        "both readers ticked"));
    Shot("readers-chosen");
    ClickId(wxID_OK);

    EXPECT_TRUE(WaitFor([&] { return RowState(kFixed) == wxString::FromUTF8(texts.mismatch); },
                        std::string("the VZ470's row saying ") + texts.mismatch, 60000))
        << Utf8(OnUi<wxString>([] { return RowState(kFixed); }));
    EXPECT_TRUE(WaitFor([&] { return RowState(kHandheld) == wxString::FromUTF8(texts.saved); },
                        std::string("the HS100's row saying ") + texts.saved, 60000))
        << Utf8(OnUi<wxString>([] { return RowState(kHandheld); }));
    Shot("copied");

    // Nothing reached the VZ470; the HS100 took every setting of the file that
    // goes out as a value (an empty value is not sent, nor is the text the file
    // holds for the data-format rules), and saved them for good.
    EXPECT_EQ(WritesSince(m_fixed.get(), fixedFrom), std::vector<std::string>()) << "the VZ470 written to";
    EXPECT_EQ(m_fixed->Engine().WriteCount(), fixedWrites);
    EXPECT_FALSE(Received(m_fixed.get(), "SAVEFY", fixedFrom));
    std::map<std::string, std::string> taken;
    for (const sim::SimWrite& w : m_handheld->Engine().Writes(handheldWrites))
        if (w.accepted && !taken.count(w.name)) taken[w.name] = w.value;
    std::vector<std::string> missing;
    for (const auto& [name, value] : values)
        if (!value.empty() && value.find_first_of(";,\r\n") == std::string::npos &&
            (!taken.count(name) || taken.at(name) != value))
            missing.push_back(name + "=" + value + (taken.count(name) ? " (took " + taken.at(name) + ")" : " (none)"));
    EXPECT_EQ(missing, std::vector<std::string>()) << "settings of the file the HS100 did not take";
    const std::vector<std::string> writes = WritesSince(m_handheld.get(), handheldFrom);
    ASSERT_FALSE(writes.empty());
    EXPECT_NE(writes.back().find("SAVEFY"), std::string::npos) << writes.back();
}

INSTANTIATE_TEST_SUITE_P(Languages, NetSettingsCopy, ::testing::Values("cn", "en"));

}  // namespace net_settings_copy_journey
}  // namespace journey
