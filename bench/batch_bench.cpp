// A batch copy of one scanner's settings to 20 simulated scanners at once, each
// on its own pseudo-terminal, through the batch pool as the copy page runs it:
// the wall time of one whole run.
#include <benchmark/benchmark.h>

#include "batch/BatchWriteModels.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/QXDataStreamMnt.h"
#include "bench/BenchFolders.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "sim/ScannerSim.h"

#include <wx/init.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTargets = 20;
constexpr int kFirstPort = 40;

struct Devices {
    Devices() {
        root = benchfolders::PrepareProgramFolders();
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pages><Page><Value>Main</Value>"
                          "<GroupName><Value>G</Value>";
        for (const char* name : {"ILLBRT", "BEPFQ1", "TXA001", "TXB001", "TXC001"})
            xml += std::string("<Command><CommandName>") + name + "</CommandName><ControlType>EDIT</ControlType></Command>";
        xml += "</GroupName></Page></Pages>\n";
        platform::WriteFileAtomically(root + "/program/Config/pageinfo.xml", xml);
        COutSaveCmdMnt::Instance().Load();
        const std::string ini = root + "/settings/QxDataStream.ini";
        ::setenv("QXDS_INI", ini.c_str(), 1);
        for (int i = 0; i <= kTargets; ++i) {
            sim::CommandTable table;
            table.LoadFile(std::string(VENDRIX_SIM_COMMANDS_DIR) + "/basic.tbl");
            table.LoadFile(std::string(VENDRIX_SIM_COMMANDS_DIR) + "/savecfg.tbl");
            auto s = std::make_unique<sim::ScannerSim>(std::move(table));
            const std::string serial = "SN" + std::to_string(i);
            s->Engine().SetCommand({"QRYPSN", serial, "", "", sim::SimCommand::ReadOnly});
            for (const char* name : {"TXA001", "TXB001", "TXC001"})
                s->Engine().SetCommand({name, "value-" + serial, "x", "", sim::SimCommand::Ok});
            std::string error;
            if (!s->StartSerial(kFirstPort + i, ini, &error)) failure = error;
            auto record = std::make_shared<DeviceRecord>();
            FillSerialDeviceRecord({kNoticePort, wxString::Format(wxT("COM%d"), kFirstPort + i)}, *record);
            record->productName = wxT("SIM-HS100");
            record->serialNumber = wxString::FromUTF8(serial);
            if (i == 0) source = record;
            else CQXDataStreamMnt::Instance()->LocalDevices().push_back(record);
            sims.push_back(std::move(s));
        }
    }
    ~Devices() {
        CQXDataStreamMnt::Instance()->LocalDevices().clear();
        for (auto& s : sims) s->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string root, failure;
    DeviceRecordPtr source;
    std::vector<std::unique_ptr<sim::ScannerSim>> sims;
};

void BM_CopyTo20Devices(benchmark::State& state) {
    Devices devices;
    if (!devices.failure.empty()) {
        state.SkipWithError(devices.failure.c_str());
        return;
    }
    CBatchJobQueue queue(5);
    for (auto _ : state) {
        CDeviceBatchCopyModel page(&queue);
        page.InitRowSlots();
        page.Start(*devices.source, true);
        page.StopRun({});
        int saved = 0;
        for (int row = 0; row < CBatchRows::kRows; ++row) saved += page.Rows().Text(row, 1) == wxString(L"保存成功!");
        if (saved != kTargets) state.SkipWithError("not every device was written");
    }
    state.SetItemsProcessed(state.iterations() * kTargets);
}
BENCHMARK(BM_CopyTo20Devices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx;
    if (!wx.IsOk()) return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
