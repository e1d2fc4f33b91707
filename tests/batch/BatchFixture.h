#pragma once
// Scanners for the batch page tests: scanner simulators on pseudo-terminals named
// in the port table, a small page description whose commands they hold, the
// arrival notices the main window would make for them, and a clock of the test's.
#include "batch/BatchJobQueue.h"
#include "batch/BatchNotice.h"
#include "batch/BatchPageModel.h"
#include "common/RecordingUiServices.h"
#include "common/TestEnvironment.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/QXDataStreamMnt.h"
#include "platform/FileUtil.h"
#include "sim/ScannerSim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace batchtest {

// The page description every simulated scanner answers to.
inline void WritePageDescription() {
    auto command = [](const std::string& name, const std::string& type, const std::string& more = "") {
        return "<Command><CommandName>" + name + "</CommandName><ControlType>" + type + "</ControlType>" + more +
               "</Command>";
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>Main</Value>"
                      "<GroupName><Value>G</Value>";
    xml += command("BEPVOL", "COMBOBOX", "<SettingsList>0:Low|1:Middle|2:High</SettingsList>");
    xml += command("ILLBRT", "RANGEEDIT");
    xml += command("TXA001", "EDIT");
    xml += command("IPPSET", "EDIT");
    xml += "</GroupName></Page></Pages>\n";
    const std::string folder = testenv::ProgramDir() + "/Config";
    platform::MakeDirectories(folder);
    platform::WriteFileAtomically(folder + "/pageinfo.xml", xml);
}

inline sim::SimCommand Row(const std::string& name, const std::string& current, const std::string& range = "",
                           sim::SimCommand::Mode mode = sim::SimCommand::Ok) {
    sim::SimCommand c;
    c.name = name;
    c.current = current;
    c.defaultValue = current;
    c.range = range;
    c.mode = mode;
    return c;
}

// One simulated scanner as "COM port".
struct Scanner {
    Scanner(int port, const std::string& serial, const std::string& product, const std::string& volume,
            const std::string& brightness, const std::string& text)
        : port(port), serial(serial), product(product) {
        sim::CommandTable table;
        table.LoadFile(std::string(VENDRIX_SIM_COMMANDS_DIR) + "/basic.tbl");
        table.LoadFile(std::string(VENDRIX_SIM_COMMANDS_DIR) + "/savecfg.tbl");
        device = std::make_unique<sim::ScannerSim>(std::move(table));
        device->Engine().SetCommand(Row("QRYPSN", serial, "", sim::SimCommand::ReadOnly));
        device->Engine().SetCommand(Row("QRYPDN", product, "", sim::SimCommand::ReadOnly));
        device->Engine().SetCommand(Row("BEPVOL", volume, "0-2"));
        device->Engine().SetCommand(Row("ILLBRT", brightness, "0-100"));
        device->Engine().SetCommand(Row("TXA001", text));
        device->Engine().SetCommand(Row("IPPSET", "192.168.1.9"));
        device->Engine().SetCommand(Row("FACDEF", ""));
    }
    bool Start(std::string* error) {
        const std::string ini = testenv::SettingsDir() + "/QxDataStream.ini";
        ::setenv("QXDS_INI", ini.c_str(), 1);
        return device->StartSerial(port, ini, error);
    }
    DeviceNotice Notice() const { return {kNoticePort, wxString::Format(wxT("COM%d"), port)}; }
    // A record as the device manager keeps it for this scanner.
    DeviceRecordPtr Record() const {
        auto r = std::make_shared<DeviceRecord>();
        FillSerialDeviceRecord(Notice(), *r);
        r->productName = wxString::FromUTF8(product);
        r->serialNumber = wxString::FromUTF8(serial);
        return r;
    }
    wxString Label() const {
        return wxString::FromUTF8(product) + wxString(L"(序列号:") + wxString::FromUTF8(serial) + wxT(")");
    }
    // Request bodies that set something ('@' frames other than queries).
    std::vector<std::string> Writes() const {
        std::vector<std::string> out;
        for (const std::string& f : device->ReceivedFrames()) {
            if (f.size() < 8) continue;
            const std::string body = f.substr(6, f.size() - 7);
            if (body.rfind("@", 0) != 0 || body.find('*') != std::string::npos ||
                body.find('&') != std::string::npos || body.find('^') != std::string::npos ||
                body.rfind("@QRY", 0) == 0 || body.rfind("@DFMQ", 0) == 0 || body == "@BUFQRY;")
                continue;
            out.push_back(body);
        }
        return out;
    }
    std::string Current(const std::string& name) { return device->Engine().Current(name); }

    int port;
    std::string serial, product;
    std::unique_ptr<sim::ScannerSim> device;
};

class BatchDevices : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(WithImages());
        COutSaveCmdMnt::Instance().Load();
        WritePageDescription();
        CQXDataStreamMnt::Instance()->LocalDevices().clear();
    }
    // Window tests draw the skinned buttons from the pictures.
    virtual bool WithImages() const { return false; }
    void TearDown() override {
        queue_.WaitIdle({});
        CQXDataStreamMnt::Instance()->SetRefreshWait({});
        CQXDataStreamMnt::Instance()->LocalDevices().clear();
        for (auto& s : scanners_) s->device->Stop();
    }
    Scanner& Add(int port, const std::string& serial, const std::string& product = "ZEPH-HS100",
                 const std::string& volume = "1", const std::string& brightness = "50",
                 const std::string& text = "abc") {
        scanners_.push_back(std::make_unique<Scanner>(port, serial, product, volume, brightness, text));
        std::string error;
        EXPECT_TRUE(scanners_.back()->Start(&error)) << error;
        return *scanners_.back();
    }
    // The scanners as the device manager's attached devices.
    void Attach() {
        for (auto& s : scanners_) CQXDataStreamMnt::Instance()->LocalDevices().push_back(s->Record());
    }
    // Every model gets the test's clock.
    void UseClock(CBatchPageModel& model) {
        model.SetTickSource([this] { return clock_.load(); });
    }
    void Wait() { queue_.WaitIdle({}); }

    CRecordingUiServices ui_;
    std::atomic<uint32_t> clock_{100000};
    std::vector<std::unique_ptr<Scanner>> scanners_;
    CBatchJobQueue queue_{5};
};

// The texts of the row showing `label` (column 0), or the row's state alone.
inline wxString StateOf(CBatchRows& rows, const wxString& label) {
    for (int r = 0; r < CBatchRows::kRows; ++r)
        if (rows.Text(r, 0) == label) return rows.Text(r, 1);
    return wxT("<no row>");
}

}  // namespace batchtest
