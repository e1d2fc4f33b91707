// The network firmware upgrade without its window, against loader simulators
// reached over TCP on their own addresses and announced through the discovery
// simulator: the device choice's content, the manager's hand-over of one device
// job at a time, repeated runs on the same rows and the checks before a download.
#include "NetReaders.h"
#include "batch/NetUpgradeModel.h"
#include "common/RecordingUiServices.h"
#include "connection/DeviceInfo.h"
#include "devices/NetUpgradeList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

using nettest::NetLoader;
using nettest::NetSegment;

namespace {

// The upgrade page's model, watching how many device jobs run at once.
class WatchedUpgrade : public CNetUpgradeModel {
public:
    using CNetUpgradeModel::CNetUpgradeModel;
    bool WorkOnDevice(BatchDeviceItem& item) override {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            mostAtOnce = std::max(mostAtOnce, ++m_atOnce);
        }
        const bool ok = CNetUpgradeModel::WorkOnDevice(item);
        std::lock_guard<std::mutex> hold(m_lock);
        --m_atOnce;
        ++jobs;
        return ok;
    }
    int mostAtOnce = 0;
    int jobs = 0;

private:
    std::mutex m_lock;
    int m_atOnce = 0;
};

sim::LoaderSimOptions Answers(const std::string& packageCheck = "") { return upgradetest::DeviceAnswers(packageCheck); }

class NetUpgrade : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(false);
        std::string error;
        ASSERT_TRUE(segment_.Start(&error)) << error;
        dir_ = testenv::MakeTempDir("netupgrade");
        bin_ = upgradetest::MakeBin(dir_, "hs.bin", "Zeph-HS100-S");
    }
    NetLoader& AddLoader(const std::string& serial, const std::string& product,
                         sim::LoaderSimOptions options = Answers(), bool bridged = true) {
        const int n = 40 + static_cast<int>(loaders_.size());
        loaders_.push_back(std::make_unique<NetLoader>(n, 20 + n, serial));
        NetLoader& loader = *loaders_.back();
        std::string error;
        EXPECT_TRUE(loader.Start(std::move(options), &error)) << error;
        if (!bridged) loader.bridge.Stop();
        EXPECT_TRUE(segment_.Announce(loader, product));
        return loader;
    }
    // A run over every announced reader with rows made afresh (a page entry).
    void Run(WatchedUpgrade& model, const wxString& file, bool match = true) {
        model.path = file;
        model.matchName = match;
        ASSERT_TRUE(model.PrepareStart({}));
        model.Start(NetSegment::Devices());
        model.WaitForJobs({});
        EXPECT_FALSE(model.IsRunning());
    }
    BatchDeviceItem& Row(CNetUpgradeList& list, const char* serial) {
        BatchDeviceItem* item = list.FindSameDevice(*NetSegment::Device(serial));
        EXPECT_NE(item, nullptr) << serial;
        return *item;
    }

    upgradetest::ProgramTexts texts_;
    CRecordingUiServices ui_;
    NetSegment segment_;
    std::vector<std::unique_ptr<NetLoader>> loaders_;
    std::string dir_, bin_;
};

}  // namespace

TEST(NetDeviceChoice, OffersReadersWithAModelAndInLogPortModeALogPort) {
    struct Reader {
        const wchar_t* serial;
        bool model;
        int logPort;
    } readers[] = {{L"A1", true, 36521}, {L"A2", false, 36521}, {L"A3", true, 0}};
    DeviceRecordList records;
    for (const Reader& r : readers) {
        auto record = std::make_shared<DeviceRecord>();
        record->serialNumber = r.serial;
        record->connectionType = kConnectionNetwork;
        std::wcsncpy(record->netInfo.ipAddress, L"10.0.0.7", 31);
        record->netInfo.logPort = r.logPort;
        if (r.model) {
            auto* model = new CDeviceInfo;
            model->m_name = wxT("ZEPH-FR500");
            record->SetCatalogueModel(model);
        }
        records.push_back(record);
    }
    struct Case {
        bool logPortMode;
        std::vector<wxString> texts;
        wxString root;
    } cases[] = {
        {false, {wxString(L"ZEPH-FR500_10.0.0.7(序列号:A1)"), wxString(L"ZEPH-FR500_10.0.0.7(序列号:A3)")},
         wxString(L"所有在线设备(3)")},
        {true, {wxString(L"ZEPH-FR500_10.0.0.7(序列号:A1)")}, wxString(L"所有在线设备")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logPortMode);
        std::vector<wxString> texts;
        for (const NetChoiceEntry& e : BuildNetDeviceChoice(records, c.logPortMode)) texts.push_back(e.text);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(NetChoiceRootText(records.size(), c.logPortMode), c.root);
    }
}

TEST_F(NetUpgrade, TheManagerHandsOutOneDeviceJobAtATimeWithOneOrTwoWorkers) {
    for (const char* serial : {"U1", "U2", "U3"}) AddLoader(serial, "ZEPH-HS100-A");
    ASSERT_TRUE(segment_.WaitForDevices(3));
    for (int workers : {2, 1}) {
        SCOPED_TRACE(workers);
        for (auto& loader : loaders_) {
            std::string error;
            ASSERT_TRUE(loader->Bridge(&error)) << error;
        }
        CBatchJobQueue queue(workers);
        CNetUpgradeList list(60);
        WatchedUpgrade model(&queue, &list);
        ASSERT_EQ(model.AddDeviceRows(false), 3);
        Run(model, wxString::FromUTF8(bin_));
        EXPECT_EQ(model.mostAtOnce, 1);
        EXPECT_EQ(model.jobs, 3);
        for (const char* serial : {"U1", "U2", "U3"}) {
            EXPECT_TRUE(Row(list, serial).Finished()) << serial;
            EXPECT_TRUE(Row(list, serial).Succeeded()) << serial << " " << Row(list, serial).resultCode.load();
        }
    }
    const std::string kernel = upgradetest::Pattern(2, 1500);
    for (auto& loader : loaders_) {
        ASSERT_EQ(loader->ImageCount(), 4u);
        EXPECT_EQ(loader->sim.Images()[0].bytes, kernel);
    }
}

TEST_F(NetUpgrade, ASecondRunUpgradesOnlyTheReadersThatFailed) {
    NetLoader& good = AddLoader("R1", "ZEPH-HS100-A");
    NetLoader& late = AddLoader("R2", "ZEPH-HS100-A", Answers(), false);
    ASSERT_TRUE(segment_.WaitForDevices(2));
    CBatchJobQueue queue(3);
    CNetUpgradeList list(60);
    WatchedUpgrade model(&queue, &list);
    ASSERT_EQ(model.AddDeviceRows(false), 2);

    Run(model, wxString::FromUTF8(bin_));
    EXPECT_TRUE(Row(list, "R1").Succeeded());
    EXPECT_FALSE(Row(list, "R2").Succeeded());
    EXPECT_EQ(Row(list, "R2").resultCode.load(), kBatchUpgradeFailed);
    EXPECT_EQ(good.ImageCount(), 2u);

    std::string error;
    ASSERT_TRUE(late.Bridge(&error)) << error;
    Run(model, wxString::FromUTF8(bin_));
    EXPECT_EQ(model.jobs, 3);
    EXPECT_EQ(good.ImageCount(), 2u);
    EXPECT_EQ(late.ImageCount(), 2u);
    for (const char* serial : {"R1", "R2"}) {
        EXPECT_TRUE(Row(list, serial).Finished());
        EXPECT_TRUE(Row(list, serial).Succeeded()) << serial;
    }
}

TEST_F(NetUpgrade, TheNameCheckFollowsThePackageStartedWith) {
    AddLoader("N1", "HS100-A");
    AddLoader("N2", "FR500-X");
    ASSERT_TRUE(segment_.WaitForDevices(2));
    upgradetest::MakeFirmwareFiles(dir_, {{"a.zfp", "m.zfp([('kern', 2, 300, 0)], [], name='V7.0')"},
                                          {"a.pak", "m.pak()"}});
    const int kOk = -1;
    struct Case {
        const char* file;
        bool match;
        int hs100, fr500;  // result code, or kOk
    } cases[] = {
        {"hs.bin", true, kOk, kBatchNameMismatch},
        // No device name in a .pak package: named readers do not match, whatever
        // the package started before named.
        {"a.pak", true, kBatchNameMismatch, kBatchNameMismatch},
        {"a.zfp", true, kOk, kOk},
        {"hs.bin", false, kOk, kOk},
    };
    CBatchJobQueue queue(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.match ? " matched" : " unmatched"));
        for (auto& loader : loaders_) {
            std::string error;
            ASSERT_TRUE(loader->Bridge(&error)) << error;
        }
        const size_t before[] = {loaders_[0]->ImageCount(), loaders_[1]->ImageCount()};
        CNetUpgradeList list(60);
        WatchedUpgrade model(&queue, &list);
        model.AddDeviceRows(false);
        Run(model, wxString::FromUTF8(dir_ + "/" + c.file), c.match);
        const int expected[] = {c.hs100, c.fr500};
        const char* serials[] = {"N1", "N2"};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(serials[i]);
            BatchDeviceItem& row = Row(list, serials[i]);
            EXPECT_TRUE(row.Finished());
            EXPECT_EQ(row.Succeeded(), expected[i] == kOk);
            if (expected[i] != kOk) {
                EXPECT_EQ(row.resultCode.load(), expected[i]);
                EXPECT_EQ(loaders_[i]->ImageCount(), before[i]);
            }
        }
    }
}

TEST_F(NetUpgrade, ReadersThatRefuseOrDoNotAnswerReceiveNothing) {
    NetLoader& ifpOnly = AddLoader("F1", "ZEPH-HS100-A", Answers("IFP1"));
    NetLoader& silent = AddLoader("F2", "ZEPH-HS100-A", sim::LoaderSimOptions{});
    ASSERT_TRUE(segment_.WaitForDevices(2));
    CBatchJobQueue queue(3);
    CNetUpgradeList list(60);
    WatchedUpgrade model(&queue, &list);
    model.AddDeviceRows(false);
    Run(model, wxString::FromUTF8(bin_));
    struct Case {
        const char* serial;
        int code;
        NetLoader* loader;
    } cases[] = {{"F1", kBatchIfpOnly, &ifpOnly}, {"F2", kBatchReadFailed, &silent}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_TRUE(Row(list, c.serial).Finished());
        EXPECT_FALSE(Row(list, c.serial).Succeeded());
        EXPECT_EQ(Row(list, c.serial).resultCode.load(), c.code);
        EXPECT_EQ(c.loader->ImageCount(), 0u);
    }
}

TEST_F(NetUpgrade, StartIsRefusedWithoutAFileOrWithAnUnreadableOne) {
    CBatchJobQueue queue(2);
    CNetUpgradeList list(60);
    WatchedUpgrade model(&queue, &list);
    const std::string junk = dir_ + "/junk.bin";
    platform::WriteFileAtomically(junk, "not firmware");
    struct Case {
        std::string path;
        const wchar_t* message;
    } cases[] = {{"", L"文件不能为空?"}, {junk, L"无效文件!"}};  // the text table's wording
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        model.path = wxString::FromUTF8(c.path);
        ui_.messages.clear();
        EXPECT_FALSE(model.PrepareStart({}));
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].text, wxString(c.message));
    }
}
