// The batch firmware upgrade without its window, against loader simulators on
// pseudo-terminals: the page's scans find them through the device link's own
// detection of their ports, arrivals wake the scan, and each found device is
// upgraded once with a package made at test time.
#include "UpgradeFixture.h"
#include "batch/BatchUpgradeModel.h"
#include "common/RecordingUiServices.h"
#include "connection/DeviceMnt.h"
#include "devices/NetUpgradeList.h"
#include "platform/Tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <map>
#include <set>
#include <thread>

using upgradetest::MakeBin;
using upgradetest::MakeFirmware;
using upgradetest::MakeIfp;
using upgradetest::Pattern;
using StartResult = CBatchUpgradeModel::StartResult;

namespace {

const std::string kProduct = "Zeph-HS100-S";

// Polls a condition that has no notification of its own (item flags, simulator
// state); false after a generous limit.
template <typename Pred>
bool Eventually(Pred pred, int seconds = 120) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

sim::LoaderSimOptions Answers(const std::string& serial, const std::string& packageCheck = "",
                              const std::string& blockSize = "") {
    sim::LoaderSimOptions o = upgradetest::DeviceAnswers(packageCheck, blockSize);
    o.commands.push_back({"QRYPDN", kProduct, "", "", sim::SimCommand::ReadOnly});
    o.commands.push_back({"QRYPSN", serial, "", "", sim::SimCommand::ReadOnly});
    return o;
}

struct SimDevice {
    int port = 0;
    std::string serial;
    sim::LoaderSim sim;
    // The images of the main modules (expansion blocks left out).
    std::vector<sim::ReceivedImage> Modules() const {
        std::vector<sim::ReceivedImage> out;
        for (const auto& image : sim.Images())
            if (image.fileType.rfind("flah", 0) != 0) out.push_back(image);
        return out;
    }
};

class BatchUpgradeRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(texts_.loaded);
        ASSERT_TRUE(CDeviceMnt::Instance()->Load(
            wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"), wxT("cn")));
        CQXDataStreamMnt::Instance()->LocalDevices().clear();
        dir_ = testenv::MakeTempDir("batch-upgrade");
        ::setenv("QXDS_INI", Ini().c_str(), 1);
        model_ = std::make_unique<CBatchUpgradeModel>(&queue_, &list_);
        // The scan finds the attached ports the way the system's enumeration does:
        // by detecting their settings, which leaves out ports held open.
        model_->SetEnumerator([this](DeviceRecordList& out) {
            std::vector<qxds_serial_port> ports;
            {
                std::lock_guard<std::mutex> hold(lock_);
                for (int port : attached_) {
                    qxds_serial_port p{};
                    p.port = static_cast<uint16_t>(port);
                    p.kind = QXDS_PORT_PLAIN;
                    ports.push_back(p);
                }
            }
            if (ports.empty()) return;
            qxds_detect_serial_settings(ports.data(), static_cast<uint32_t>(ports.size()), 100);
            for (const auto& p : ports) {
                if (p.baud == 0) continue;
                auto record = std::make_shared<DeviceRecord>();
                record->connectionType = kConnectionSerial;
                record->serialSettings = p;
                out.push_back(record);
            }
        });
    }
    void TearDown() override {
        model_->StopRun({});
        model_.reset();
        list_.Clear();
        CQXDataStreamMnt::Instance()->LocalDevices().clear();
        CDeviceMnt::Instance()->Clear();
        for (auto& d : devices_) d->sim.Stop();
    }
    static std::string Ini() { return testenv::SettingsDir() + "/QxDataStream.ini"; }

    SimDevice& AddDevice(int port, const std::string& serial, sim::LoaderSimOptions options) {
        auto device = std::make_unique<SimDevice>();
        device->port = port;
        device->serial = serial;
        std::string error;
        EXPECT_TRUE(device->sim.Start(port, Ini(), std::move(options), &error)) << error;
        devices_.push_back(std::move(device));
        return *devices_.back();
    }
    SimDevice& AddDevice(int port, const std::string& serial) { return AddDevice(port, serial, Answers(serial)); }
    void Attach(const SimDevice& d) {
        std::lock_guard<std::mutex> hold(lock_);
        attached_.insert(d.port);
    }
    void Detach(const SimDevice& d) {
        std::lock_guard<std::mutex> hold(lock_);
        attached_.erase(d.port);
    }
    // The device manager's record of an attached device, as page enter reads it.
    void KnownToTheManager(const SimDevice& d, const wchar_t* firmware) {
        auto record = std::make_shared<DeviceRecord>();
        record->connectionType = kConnectionSerial;
        record->serialSettings.port = static_cast<uint16_t>(d.port);
        record->serialSettings.baud = 115200;
        record->serialSettings.byte_size = 8;
        record->productName = wxString::FromUTF8(kProduct);
        record->serialNumber = wxString::FromUTF8(d.serial);
        record->firmwareVersion = firmware;
        CDeviceMnt::Instance()->AttachDeviceInfo(record.get());
        CQXDataStreamMnt::Instance()->LocalDevices().push_back(record);
    }
    BatchDeviceItem* Item(const std::string& serial) {
        DeviceRecord probe;
        probe.serialNumber = wxString::FromUTF8(serial);
        return list_.FindSameDevice(probe);
    }
    bool Finished(const std::string& serial) {
        return Eventually([&] { return Item(serial) && Item(serial)->Finished(); });
    }
    std::vector<wxString> Titles() {
        std::vector<wxString> out;
        list_.ForEachRow([&](CNetUpgradeInfo& row) { out.push_back(row.Item().Title()); });
        return out;
    }
    // Start, and when a run began, the first scan it gives.
    StartResult Start(const std::string& package) {
        model_->path = wxString::FromUTF8(package);
        const uint64_t before = model_->ScanCount();
        const StartResult result = model_->OnStart({}, {});
        if (result == StartResult::Started) {
            EXPECT_TRUE(model_->WaitForScans(before + 1, 60000));
        }
        return result;
    }
    // Wakes the enumeration as an arrival does and waits for the scan it gives.
    void Arrive() {
        const uint64_t before = model_->ScanCount();
        model_->OnWakeEnumeration(true);
        ASSERT_TRUE(model_->WaitForScans(before + 1, 60000));
    }

    upgradetest::ProgramTexts texts_;
    CRecordingUiServices ui_;
    std::string dir_;
    std::mutex lock_;
    std::set<int> attached_;
    std::vector<std::unique_ptr<SimDevice>> devices_;
    CBatchJobQueue queue_{10};
    CNetUpgradeList list_{60};
    std::unique_ptr<CBatchUpgradeModel> model_;
};

}  // namespace

TEST(BatchUpgradeRules, ReplyValuesLoseTheirLabelAndLineEnds) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"PDN: Zeph-X\r\n", L"Zeph-X"}, {L"PDN:Zeph-X", L"Zeph-X"}, {L"Zeph-X\r\n", L"Zeph-X"},
        {L"a:  b:c\r\n\r\n", L" b:c"},   {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimReplyValue(c.in), wxString(c.out)) << c.in;
}

TEST_F(BatchUpgradeRun, PackageProductAndVersionOnlyForImagesAndZfp) {
    upgradetest::MakeFirmwareFiles(dir_, {
        {"a.bin", upgradetest::BinExpression("HS100")},
        {"a.zfp", "m.zfp([('kern', 2, 300, 0)], [], name='V7.0')"},
        {"a.pak", "m.pak()"},
    });
    wxString product = wxT("unchanged"), version = wxT("unchanged");
    ASSERT_TRUE(model_->AcceptChosenFile(wxString::FromUTF8(dir_ + "/a.pak")));
    EXPECT_EQ(model_->GetPackageProductAndVersion(product, version), 0);
    EXPECT_EQ(product, wxT("unchanged"));
    ASSERT_TRUE(model_->AcceptChosenFile(wxString::FromUTF8(dir_ + "/a.bin")));
    EXPECT_EQ(model_->GetPackageProductAndVersion(product, version), 1);
    EXPECT_EQ(product, wxT("HS100"));
    EXPECT_EQ(version, wxT("V2.1.0"));
    ASSERT_TRUE(model_->AcceptChosenFile(wxString::FromUTF8(dir_ + "/a.zfp")));
    EXPECT_EQ(model_->GetPackageProductAndVersion(product, version), 1);
    EXPECT_EQ(version, wxT("V7.0"));
    EXPECT_EQ(product, wxT("text two"));
    // A file without package information is refused when chosen.
    upgradetest::MakeFirmwareFiles(dir_, {{"broken.bin", "b'uVEX' + bytes(100)"}});
    EXPECT_FALSE(model_->AcceptChosenFile(wxString::FromUTF8(dir_ + "/broken.bin")));
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, wxString::FromUTF8("无效文件!"));
}

TEST_F(BatchUpgradeRun, FoundDevicesAreUpgradedOnceAndFailuresAgain) {
    // Listed at page enter: waits, then the first scan after Start upgrades it.
    SimDevice& listed = AddDevice(31, "SN-A");
    // Answers the package check: takes .ifp packages only, so a .bin fails.
    SimDevice& picky = AddDevice(32, "SN-B", Answers("SN-B", "IFP1"));
    SimDevice& later = AddDevice(33, "SN-C");
    KnownToTheManager(listed, L"V1.0");
    model_->RefreshDeviceList();
    ASSERT_EQ(Titles().size(), 1u);
    EXPECT_EQ(Titles()[0], wxString::FromUTF8(kProduct + " 序列号:SN-A 固件版本:V1.0"));
    EXPECT_TRUE(Item("SN-A")->Finished());
    EXPECT_FALSE(Item("SN-A")->Succeeded());

    Attach(listed);
    Attach(picky);
    ASSERT_EQ(Start(MakeBin(dir_, "hs.bin", "HS100")), StartResult::Started);
    // The manager knew an attached device: the prompt to remove the others.
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, wxString::FromUTF8("请将不需要更新的设备移除!"));
    ASSERT_TRUE(Finished("SN-A"));
    ASSERT_TRUE(Finished("SN-B"));
    EXPECT_TRUE(Item("SN-A")->Succeeded());
    EXPECT_EQ(listed.sim.Images().size(), 2u);
    EXPECT_FALSE(Item("SN-B")->Succeeded());
    EXPECT_EQ(Item("SN-B")->resultCode.load(), kBatchIfpOnly);
    EXPECT_TRUE(picky.sim.Images().empty());

    // A new device: at the front, named without a firmware version.
    Attach(later);
    ASSERT_NO_FATAL_FAILURE(Arrive());
    ASSERT_TRUE(Finished("SN-C"));
    EXPECT_TRUE(Item("SN-C")->Succeeded());
    EXPECT_EQ(Titles().front(), wxString::FromUTF8(kProduct + " 序列号:SN-C"));
    EXPECT_EQ(Titles().size(), 3u);

    // Found again: the succeeded ones are left alone, the failed one is tried again.
    const size_t pickyQueries = picky.sim.Commands().size();
    ASSERT_NO_FATAL_FAILURE(Arrive());
    ASSERT_TRUE(Finished("SN-B"));
    EXPECT_EQ(listed.sim.Images().size(), 2u);
    EXPECT_EQ(later.sim.Images().size(), 2u);
    EXPECT_GT(picky.sim.Commands().size(), pickyQueries);
    EXPECT_EQ(Item("SN-B")->resultCode.load(), kBatchIfpOnly);
    EXPECT_EQ(Titles().size(), 3u);
    EXPECT_EQ(ui_.Messages().size(), 1u);  // the prompt comes once
}

TEST_F(BatchUpgradeRun, ZfpWithBothModuleGroupsGoesToOneDeviceAtATime) {
    // A device waits for its turn until the gate opens, at most 5 s a time, so
    // that the 30 waits outlast the four transfers ahead of it on a slow machine.
    model_->SetTurnSleep([this] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!model_->CanStartTransfer() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    // Firmware that acknowledges "~upGrade~" is closed after its main modules and
    // waited for while it restarts, which on a serial port that announces no arrival
    // takes the reconnect's whole 20 s with the gate held: five of them in a row
    // would take minutes. These devices switch on "~upDate~", so their port stays
    // open between the two groups and the gate is what orders them.
    std::vector<SimDevice*> devices;
    for (int i = 0; i < 5; ++i) {
        const std::string serial = "SN-Z" + std::to_string(i);
        sim::LoaderSimOptions options = Answers(serial);
        options.takesUpGrade = false;
        devices.push_back(&AddDevice(41 + i, serial, std::move(options)));
        Attach(*devices.back());
    }
    const std::string zfp = MakeFirmware(
        dir_, "hs.zfp", "m.zfp([('kern', 2, 3000, 0), ('appl', 4, 1500, 0)], [('exfl', 6, 800, 9998)])");
    ASSERT_EQ(Start(zfp), StartResult::Started);
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    std::vector<uint64_t> transfers;
    for (SimDevice* d : devices) {
        ASSERT_TRUE(Finished(d->serial));
        EXPECT_TRUE(Item(d->serial)->Succeeded()) << d->serial;
        const auto modules = d->Modules();
        ASSERT_EQ(modules.size(), 2u);
        EXPECT_EQ(modules[0].bytes, Pattern(2, 3000));
        spans.emplace_back(modules.front().firstFrameTick, modules.back().lastFrameTick);
        // Well inside the 30 s a device waits for its turn.
        EXPECT_LT(modules.back().lastFrameTick - modules.front().firstFrameTick, 15000u);
        transfers.push_back(modules.back().lastFrameTick - modules.front().firstFrameTick);
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) EXPECT_LT(spans[i - 1].second, spans[i].first) << i;
    std::printf("module transfer times (ms):");
    for (uint64_t t : transfers) std::printf(" %llu", static_cast<unsigned long long>(t));
    std::printf("\n");
}

TEST_F(BatchUpgradeRun, DeviceHeldUpThirtyTimesGoesOn) {
    SimDevice& device = AddDevice(51, "SN-H");
    Attach(device);
    std::atomic<int> sleeps{0};
    model_->SetTurnSleep([&] { ++sleeps; });
    // Another device that never finishes a module holds the gate.
    qxds_update_status blocker{};
    blocker.image_types[0] = 2;
    model_->RegisterTransfer(&blocker);
    const std::string zfp =
        MakeFirmware(dir_, "hs.zfp", "m.zfp([('kern', 2, 300, 0)], [('exfl', 6, 200, 9998)])");
    ASSERT_EQ(Start(zfp), StartResult::Started);
    EXPECT_FALSE(model_->CanStartTransfer());
    ASSERT_TRUE(Finished("SN-H"));
    EXPECT_TRUE(Item("SN-H")->Succeeded());
    EXPECT_EQ(sleeps.load(), CBatchUpgradeModel::kTurnTries);
    model_->UnregisterTransfer(&blocker);
    EXPECT_TRUE(model_->CanStartTransfer());
}

TEST_F(BatchUpgradeRun, NameCheckByPackageKind) {
    SimDevice& device = AddDevice(61, "SN-N");
    Attach(device);
    // A .pak names no product: with the box ticked the device does not match.
    upgradetest::MakeFirmwareFiles(dir_, {{"a.pak", "m.pak()"},
                                          {"other.zfp", "m.zfp([('kern', 2, 300, 0)], [], name='X')"}});
    ASSERT_EQ(Start(dir_ + "/a.pak"), StartResult::Started);
    ASSERT_TRUE(Finished("SN-N"));
    EXPECT_EQ(Item("SN-N")->resultCode.load(), kBatchNameMismatch);
    // Found by the scan, never asked for the upgrade.
    const auto asked = device.sim.Commands();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "QRYSYS;BASQSY;IFPCHK"), 0);
    ASSERT_EQ(Start(""), StartResult::Stopped);

    // A .zfp package naming another product skips the check.
    ASSERT_EQ(Start(dir_ + "/other.zfp"), StartResult::Started);
    ASSERT_TRUE(Eventually([&] { return Item("SN-N")->Finished() && Item("SN-N")->resultCode.load() == 0; }));
    EXPECT_TRUE(Item("SN-N")->Succeeded());
    EXPECT_EQ(device.sim.Images().size(), 1u);
}

TEST_F(BatchUpgradeRun, PackageTakesTheDevicesBlockSize) {
    SimDevice& device = AddDevice(71, "SN-P", Answers("SN-P", "IFP1", "4096"));
    Attach(device);
    ASSERT_EQ(Start(MakeIfp(dir_, "hs.ifp", "HS100", 0, "{}")), StartResult::Started);
    ASSERT_TRUE(Finished("SN-P"));
    EXPECT_TRUE(Item("SN-P")->Succeeded());
    ASSERT_FALSE(device.sim.Images().empty());
    EXPECT_EQ(device.sim.Images()[0].frameSize, 4096u);
}

TEST_F(BatchUpgradeRun, SecondStartStopsTheRun) {
    SimDevice& first = AddDevice(81, "SN-S1");
    SimDevice& second = AddDevice(82, "SN-S2");
    Attach(first);
    ASSERT_EQ(Start(MakeBin(dir_, "hs.bin", "HS100")), StartResult::Started);
    ASSERT_TRUE(Finished("SN-S1"));
    ASSERT_EQ(model_->OnStart({}, {}), StartResult::Stopped);
    EXPECT_FALSE(model_->IsRunning());
    EXPECT_TRUE(model_->Aborted());
    // A device that comes now is neither scanned for nor upgraded.
    Attach(second);
    model_->OnWakeEnumeration(true);
    EXPECT_EQ(queue_.Outstanding(), 0u);
    EXPECT_EQ(Item("SN-S2"), nullptr);
    EXPECT_TRUE(second.sim.Commands().empty());  // not even scanned
}

TEST_F(BatchUpgradeRun, UnpluggedDeviceFailsWhileTheOthersFinish) {
    sim::LoaderSimOptions slow = Answers("SN-U1");
    slow.startStatus = '4';
    slow.eraseDots = 3;
    SimDevice& pulled = AddDevice(91, "SN-U1", slow);
    SimDevice& other = AddDevice(92, "SN-U2");
    pulled.sim.SetEraseHeld(true);
    Attach(pulled);
    Attach(other);
    ASSERT_EQ(Start(MakeBin(dir_, "hs.bin", "HS100")), StartResult::Started);
    ASSERT_TRUE(Eventually([&] { return pulled.sim.InLoader(); }));
    // The port is held by the download: a scan meanwhile leaves it alone.
    ASSERT_NO_FATAL_FAILURE(Arrive());
    pulled.sim.Stop();
    ASSERT_TRUE(Finished("SN-U1"));
    ASSERT_TRUE(Finished("SN-U2"));
    EXPECT_EQ(Item("SN-U1")->resultCode.load(), kBatchUpgradeFailed);
    EXPECT_TRUE(Item("SN-U2")->Succeeded());
    EXPECT_EQ(other.sim.Images().size(), 2u);
}
