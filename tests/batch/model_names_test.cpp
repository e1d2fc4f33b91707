// The model-name checks of the upgrade and settings-copy pages, with every product
// of the shipped catalogue: the device of each product against the files and
// packages of each product, each named as a file saved beside a device names it
// ("ZEPH-VZ470"), with a suffix ("ZEPH-VZ470-A") and as a file saved without a
// device names it (the catalogue key, "VZ470"), plus the worked examples and the
// spellings of the model line's prefix.
//
// The readers are announced through the discovery simulator at control ports that
// refuse the connection: a reader that passes the check goes on to connect and
// ends with its page's connection failure, one that does not ends with the name
// mismatch before any connection.
#include "NetReaders.h"
#include "batch/BatchUpgradeModel.h"
#include "batch/DeviceUpgradeModel.h"
#include "batch/NetConfigCopyModel.h"
#include "batch/NetUpgradeModel.h"
#include "common/RecordingUiServices.h"
#include "devices/HomeActions.h"
#include "devices/NetUpgradeList.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <map>
#include <set>

using nettest::NetSegment;

namespace {

enum class Verdict { Passes, Refused, NotAsked };

struct Pair {
    std::string device;  // the product name the reader announces
    std::string file;    // the name the settings file or the package carries
    // The batch upgrade, the network upgrade and the network settings copy, which
    // compare the reduced names exactly; NotAsked leaves them out.
    Verdict batch;
    // The single-device upgrade, which asks (Refused) when the package's name does
    // not hold the device's reduced compare key.
    Verdict single;
};

struct Model {
    std::string name, key;
};

// Every product of the shipped catalogue, in the file's order.
std::vector<Model> ShippedModels() {
    std::vector<Model> models;
    wxXmlDocument doc;
    if (!doc.Load(wxString::FromUTF8(testenv::SourceDir() + "/Config/devicesinfo.xml"))) return models;
    for (wxXmlNode* category = doc.GetRoot()->GetChildren(); category; category = category->GetNext())
        for (wxXmlNode* device = category->GetChildren(); device; device = device->GetNext())
            if (device->GetName() == wxT("Device"))
                models.push_back({device->GetAttribute(wxT("name")).utf8_string(),
                                  device->GetAttribute(wxT("key")).utf8_string()});
    return models;
}

// Which models' files the device of each model takes, by catalogue key, one
// column per model in the order of kKeys:
//   'x' every page takes them, however the file names the model;
//   's' only the single-device upgrade takes them without asking (the package's
//       name holds the device's reduced compare key); the other pages refuse them;
//   '.' refused everywhere.
const char* const kKeys[] = {"HS100", "HS100PRO", "HS900", "FR500", "FR500 Lite",
                             "VZ470", "OCR200",   "CS300", "CB300", "RF200"};
const std::map<std::string, std::string> kTakes{
    {"HS100", "xs........"},     // the HS100PRO's name holds HS100
    {"HS100PRO", "xx........"},  // its compare key is HS100
    {"HS900", "..x......."},
    {"FR500", "...xs....."},  // the FR500 Lite's name holds FR500
    {"FR500 Lite", "....x....."},
    {"VZ470", ".....x...."},
    {"OCR200", "......x..."},
    {"CS300", ".......x.."},
    {"CB300", "........x."},
    {"RF200", ".........x"},
};
// The rows that differ where the tool runs in Chinese: the catalogue offers the
// FR500 Lite in English only, so in Chinese its device is known as the FR500
// whose key its name holds, and takes that model's files too.
const std::map<std::string, std::string> kTakesInChinese{
    {"FR500 Lite", "...xx....."},
};

// The worked examples, and the prefix as other files spell it.
const Pair kMorePairs[] = {
    {"Zeph-ABC-100-S", "ABC-100", Verdict::NotAsked, Verdict::Passes},
    {"Zeph-ABC-S", "ABC", Verdict::Passes, Verdict::Passes},
    {"XY20-A", "Zeph-XY20-W", Verdict::Passes, Verdict::Passes},
    {"ZEPH-VZ470", "zeph-VZ470", Verdict::Passes, Verdict::Passes},
    {"ZEPH-VZ470", "ZephVZ470-A", Verdict::Passes, Verdict::Passes},
    {"ZEPH-VZ470", "ZEPH-vz470", Verdict::Refused, Verdict::Refused},  // the model word as it is spelled
    {"ZEPH-HS100-B", "ZEPH-HS100", Verdict::Passes, Verdict::Passes},  // a device's own suffix
    {"ZEPH-HS100-B", "ZEPH-VZ470", Verdict::Refused, Verdict::Refused},
};

std::vector<Pair> AllPairs(const std::string& language) {
    std::vector<Pair> pairs;
    const std::vector<Model> models = ShippedModels();
    for (const Model& device : models) {
        const auto chinese = kTakesInChinese.find(device.key);
        const std::string& takes =
            language == "cn" && chinese != kTakesInChinese.end() ? chinese->second : kTakes.at(device.key);
        for (size_t column = 0; column < std::size(kKeys); ++column) {
            const Model* file = nullptr;
            for (const Model& m : models)
                if (m.key == kKeys[column]) file = &m;
            const char cell = takes.at(column);
            const Verdict single = cell == '.' ? Verdict::Refused : Verdict::Passes;
            for (const std::string& named : {file->name, file->name + "-A", file->key}) {
                const bool batch = cell == 'x';
                pairs.push_back({device.name, named, batch ? Verdict::Passes : Verdict::Refused, single});
            }
        }
    }
    pairs.insert(pairs.end(), std::begin(kMorePairs), std::end(kMorePairs));
    return pairs;
}

const char* Text(Verdict v) { return v == Verdict::Passes ? "passes" : "refused"; }

class ModelNames : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(false);
        std::string error;
        ASSERT_TRUE(segment_.Start(&error, wxString::FromUTF8(GetParam()))) << error;
        pairs_ = AllPairs(GetParam());
        // The table covers the catalogue as it is shipped, no more and no less.
        std::set<std::string> shipped, covered(std::begin(kKeys), std::end(kKeys));
        for (const Model& m : ShippedModels()) shipped.insert(m.key);
        ASSERT_EQ(shipped, covered);
        for (const Pair& p : pairs_) {
            if (devices_.count(p.device)) continue;
            const int n = 100 + static_cast<int>(devices_.size());
            const std::string serial = "M" + std::to_string(n);
            devices_[p.device] = serial;
            ASSERT_TRUE(segment_.Announce(p.device, serial, n, testenv::FreeLoopbackPort(), 0));
        }
        for (const Pair& p : pairs_) files_.insert(p.file);
        ASSERT_TRUE(segment_.WaitForDevices(devices_.size()));
        dir_ = testenv::MakeTempDir("model-names");
    }

    // A .bin image and a .zfp package naming `file` for every name of the table:
    // name -> {bin path, zfp path}.
    std::map<std::string, std::pair<std::string, std::string>> MakePackages() {
        std::map<std::string, std::pair<std::string, std::string>> paths;
        std::vector<std::pair<std::string, std::string>> made;
        int i = 0;
        for (const std::string& file : files_) {
            const std::string bin = "p" + std::to_string(i) + ".bin", zfp = "p" + std::to_string(i) + ".zfp";
            made.push_back({bin, upgradetest::BinExpression(file)});
            made.push_back({zfp, "m.zfp([('kern', 2, 300, 0)], [], hardware='" + file + "')"});
            paths[file] = {dir_ + "/" + bin, dir_ + "/" + zfp};
            ++i;
        }
        upgradetest::MakeFirmwareFiles(dir_, made);
        return paths;
    }

    // The pairs of the table whose file is `file`.
    std::vector<const Pair*> PairsOf(const std::string& file) const {
        std::vector<const Pair*> out;
        for (const Pair& p : pairs_)
            if (p.file == file) out.push_back(&p);
        return out;
    }

    // The result of a network page's run for each pair of `file`: the name
    // mismatch when refused, else `passed` (what the refused connection gives).
    void ExpectRows(const std::string& file, const std::string& what, int passed, bool zfp = false) {
        for (const Pair* p : PairsOf(file)) {
            if (p->batch == Verdict::NotAsked) continue;
            const Verdict expected = zfp ? Verdict::Passes : p->batch;
            BatchDeviceItem* row = list_.FindSameDevice(*NetSegment::Device(devices_.at(p->device).c_str()));
            ASSERT_NE(row, nullptr) << p->device;
            EXPECT_TRUE(row->Finished()) << p->device;
            EXPECT_EQ(row->resultCode.load(), expected == Verdict::Passes ? passed : kBatchNameMismatch)
                << "device " << p->device << ", " << what << " \"" << file << "\" " << Text(expected);
        }
    }

    CRecordingUiServices ui_;
    NetSegment segment_;
    std::vector<Pair> pairs_;
    std::map<std::string, std::string> devices_;  // product name -> serial number
    std::set<std::string> files_;
    std::string dir_;
    CBatchJobQueue queue_{4};
    CNetUpgradeList list_{60};
};

}  // namespace

TEST_P(ModelNames, NetworkSettingsCopyWritesOnlyReadersOfTheFilesModel) {
    CNetConfigCopyModel model(&queue_, &list_);
    ASSERT_EQ(model.AddDeviceRows(false), static_cast<int>(devices_.size()));
    int i = 0;
    for (const std::string& file : files_) {
        const std::string path = dir_ + "/s" + std::to_string(i++) + ".xml";
        platform::WriteFileAtomically(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tambel DeviceType=\"" + file +
                                                "\"><Command CommandName=\"BEPVOL\" Value=\"2\"/></Tambel>");
        model.path = wxString::FromUTF8(path);
        ASSERT_TRUE(model.PrepareStart()) << file;
        model.Start(NetSegment::Devices());
        model.WaitForJobs({});
        ExpectRows(file, "settings file", kBatchConnectFailed);
    }
}

TEST_P(ModelNames, NetworkUpgradeSendsOnlyToReadersOfThePackagesModel) {
    const auto packages = MakePackages();
    CNetUpgradeModel model(&queue_, &list_);
    ASSERT_EQ(model.AddDeviceRows(false), static_cast<int>(devices_.size()));
    for (const auto& [file, paths] : packages) {
        for (const bool zfp : {false, true}) {
            model.path = wxString::FromUTF8(zfp ? paths.second : paths.first);
            ASSERT_TRUE(model.PrepareStart({})) << file;
            model.Start(NetSegment::Devices());
            model.WaitForJobs({});
            ExpectRows(file, zfp ? ".zfp package" : ".bin package", kBatchUpgradeFailed, zfp);
        }
    }
}

TEST_P(ModelNames, BatchUpgradeFlashesOnlyDevicesOfThePackagesModel) {
    const auto packages = MakePackages();
    CBatchUpgradeModel model(&queue_, &list_);
    for (const auto& [file, paths] : packages) {
        for (const bool zfp : {false, true}) {
            ASSERT_TRUE(model.AcceptChosenFile(wxString::FromUTF8(zfp ? paths.second : paths.first))) << file;
            for (const Pair* p : PairsOf(file)) {
                if (p->batch == Verdict::NotAsked) continue;
                const Verdict expected = zfp ? Verdict::Passes : p->batch;
                BatchDeviceItem item(*NetSegment::Device(devices_.at(p->device).c_str()));
                // The device job's work; a device that passes the check is then
                // not reached, which leaves the result as it was.
                EXPECT_FALSE(model.UpgradeDevice(item));
                EXPECT_EQ(item.resultCode.load(), expected == Verdict::Passes ? 0 : kBatchNameMismatch)
                    << "device " << p->device << ", " << (zfp ? ".zfp" : ".bin") << " package \"" << file << "\" "
                    << Text(expected);
            }
        }
    }
}

TEST_P(ModelNames, SingleDeviceUpgradeAsksAboutAPackageOfAnotherModel) {
    const auto packages = MakePackages();
    const wxString question = wxString::FromUTF8("文件名与设备名不匹配，是否继续升级？");
    for (const auto& [file, paths] : packages) {
        // A .zfp package names its device too, and is checked as a .bin image is.
        for (const std::string& path : {paths.first, paths.second}) {
            for (const Pair* p : PairsOf(file)) {
                DeviceRecordPtr device = NetSegment::Device(devices_.at(p->device).c_str());
                CDeviceUpgradeModel model;
                // As the home page opens the dialog for its chosen device.
                model.SetDevice(device.get());
                model.SetCompareName(UpgradeCompareKey(*device));
                model.path = wxString::FromUTF8(path);
                ui_.messages.clear();
                ui_.answers = {IDNO};
                const CDeviceUpgradeModel::Check check = model.CheckAndStart({});
                const std::string trace = "device " + p->device + " (compare key " + model.CompareName().utf8_string() +
                                          "), package " + path + " naming \"" + file + "\" " + Text(p->single);
                if (p->single == Verdict::Passes) {
                    EXPECT_EQ(check, CDeviceUpgradeModel::Check::Started) << trace;
                    EXPECT_TRUE(ui_.Messages().empty()) << trace;
                } else {
                    EXPECT_EQ(check, CDeviceUpgradeModel::Check::Declined) << trace;
                    ASSERT_EQ(ui_.Messages().size(), 1u) << trace;
                    EXPECT_EQ(ui_.Messages()[0].text, question) << trace;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ModelNames, ::testing::Values("cn", "en"));
