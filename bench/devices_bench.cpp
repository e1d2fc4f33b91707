// The home page's device tree: rebuilding the online list over many networked
// devices, and taking in an announcement of a device already known.
#include <benchmark/benchmark.h>

#include "connection/DeviceMnt.h"
#include "devices/HomeRules.h"
#include "devices/TreeCtrlNodeInfo.h"

#include <wx/init.h>

#include <string>

namespace {

NetDeviceInfo Announcement(int i) {
    NetDeviceInfo n;
    n.Clear();
    const std::wstring serial = L"BENCH" + std::to_wstring(i);
    const std::wstring ip = L"127.0.1." + std::to_wstring(i % 250 + 1);
    SetNetText(n.productName, L"ZEPH-FR500");
    SetNetText(n.serialNumber, serial);
    SetNetText(n.macAddress, L"02:00:" + std::to_wstring(i));
    SetNetText(n.ipAddress, ip);
    SetNetText(n.firmwareVersion, L"V1.2.0");
    n.ipv4 = DottedAddressToInt(ip);
    n.controlPort = 36520;
    return n;
}

void Fill(CQXDataStreamMnt& mnt, int count) {
    for (int i = 0; i < count; ++i) {
        DeviceRecordPtr r = BuildAnnouncedRecord(Announcement(i));
        FillAnnouncedInfoTexts(*r, DefaultTranslate());
        int changed = 0;
        mnt.AddOrUpdateDevice(r, &changed);
    }
}

void BM_RebuildOnlineTree(benchmark::State& state) {
    CQXDataStreamMnt mnt;
    Fill(mnt, int(state.range(0)));
    CTreeCtrlNodeMntInfo tree(&mnt);
    for (auto _ : state) {
        tree.ClearNodes(tree.Online());
        tree.BuildOnlineTree();
        benchmark::DoNotOptimize(tree.Online().size());
    }
}
BENCHMARK(BM_RebuildOnlineTree)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_KnownDeviceAnnouncement(benchmark::State& state) {
    CQXDataStreamMnt mnt;
    Fill(mnt, 200);
    const NetDeviceInfo again = Announcement(100);
    for (auto _ : state) {
        DeviceRecordPtr r = BuildAnnouncedRecord(again);
        FillAnnouncedInfoTexts(*r, DefaultTranslate());
        int changed = 0;
        benchmark::DoNotOptimize(mnt.AddOrUpdateDevice(r, &changed));
    }
}
BENCHMARK(BM_KnownDeviceAnnouncement)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx;
    CDeviceMnt::Instance()->Load(wxT(VENDRIX_CATALOGUE), wxT("cn"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
