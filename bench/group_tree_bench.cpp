// The home page's groups tab: building the group tree from 1000 networked readers
// in 100 groups, and one paint of the control. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include "connection/DeviceMnt.h"
#include "devices/GroupCtrl.h"
#include "devices/GroupTreeBuilder.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <string>

namespace {

// Reader i of 1000: in group i / 10, whose first reader is the master listing the other nine.
DeviceRecordList Readers() {
    DeviceRecordList list;
    for (int i = 0; i < 1000; ++i) {
        auto r = std::make_shared<DeviceRecord>();
        r->connectionType = kConnectionNetwork;
        r->netInfo.Clear();
        const auto mac = [](int n) { return L"02:00:00:00:" + std::to_wstring(n / 100) + L":" + std::to_wstring(n % 100); };
        SetNetText(r->netInfo.macAddress, mac(i));
        SetNetText(r->netInfo.ipAddress, L"10.0." + std::to_wstring(i / 250) + L"." + std::to_wstring(i % 250));
        r->serialNumber = wxString::Format(wxT("GB%04d"), i);
        r->netInfo.groupSupport = 1;
        r->netInfo.groupEnabled = 1;
        const int master = i / 10 * 10;
        r->netInfo.groupRole = i == master ? 1 : 2;
        SetNetText(r->netInfo.groupMasterMac, mac(master));
        SetNetText(r->netInfo.groupName, L"Line " + std::to_wstring(i / 10));
        if (i == master)
            for (int m = 1; m < 10; ++m) SetNetText(r->netInfo.slaves[r->netInfo.slaveCount++].mac, mac(master + m));
        list.push_back(r);
    }
    return list;
}

CGroupCtrl* g_control = nullptr;

void BM_BuildGroupTree(benchmark::State& state) {
    const DeviceRecordList list = Readers();
    CGroupCtrlNodeMntInfo tree;
    for (auto _ : state) {
        BuildGroupTree(list, tree, true);
        benchmark::DoNotOptimize(tree.roots.size());
    }
}
BENCHMARK(BM_BuildGroupTree)->Unit(benchmark::kMicrosecond);

void BM_PaintGroupTree(benchmark::State& state) {
    const DeviceRecordList list = Readers();
    BuildGroupTree(list, *g_control, true);
    g_control->Holder().selected = g_control->Holder().roots[0]->children[0].get();
    const wxSize size = g_control->GetClientSize();
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) g_control->RenderTo(dc, size);
}
BENCHMARK(BM_PaintGroupTree)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
    wxInitAllImageHandlers();
    CDeviceMnt::Instance()->Load(wxT(VENDRIX_CATALOGUE), wxT("cn"));
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("groups"), wxPoint(0, 0), wxSize(400, 700));
    g_control = new CGroupCtrl(frame, wxID_ANY);
    g_control->SetSize(frame->GetClientSize());
    frame->Show();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frame->Destroy();
    wxEntryCleanup();
    return 0;
}
