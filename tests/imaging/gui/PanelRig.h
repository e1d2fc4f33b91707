#pragma once
// One simulated imaging device with its command object and an image panel in a
// frame, as the image panel's window tests use it: the test installs what the
// device answers, connects, reads a page and opens the panel; the rig tears it
// all down in order (the simulator stops before anything it may call goes).
#include <wx/frame.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SimLink.h"
#include "WidgetTestSupport.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/SaveCfg.h"
#include "description/PageMntXmlInfo.h"
#include "imaging/ui/ImageOptDlg.h"
#include "sim/ScannerSim.h"
#include "sim/images/SimImageDevice.h"

namespace paneltest {

struct PanelRig {
    PanelRig(int width, int height) : camera(width, height) {
        testenv::InstallProgramFiles(true);
        COutSaveCmdMnt::Instance().Load();
    }
    PanelRig(const PanelRig&) = delete;
    PanelRig& operator=(const PanelRig&) = delete;
    ~PanelRig() { TearDown(); }

    // Starts the simulator on TCP or on `serialPort` and opens the device as `product`.
    void Connect(bool network, int serialPort, const wxString& product) {
        if (network) {
            EXPECT_TRUE(sim.StartTcp());
            simlink::PointAtTcp(record, sim);
        } else {
            std::string error;
            EXPECT_TRUE(simlink::StartSerial(sim, serialPort, record, &error)) << error;
        }
        record.productName = product;
        model.m_name = model.m_key = model.m_typeName = product;
        record.catalogueModel = &model;
        cmd = std::make_unique<CSaveCfg>(&record);
        cmd->SetOnline(1);
        EXPECT_EQ(cmd->OpenDevice(&record, 0), 1);
    }
    // Reads every setting with the page description `page` of the program's Config folder.
    void ReadWithPage(const wxString& page) {
        EXPECT_EQ(cmd->ReadDeviceSettings(), 1);
        EXPECT_TRUE(cmd->GetPageDescription()->Load(page));
    }
    void OpenPanel(CImageOptDlg::Setup setup, const wxString& title, const wxSize& size) {
        setup.command = cmd.get();
        frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), size);
        panel = new CImageOptDlg(frame, setup);
        frame->Show();
        panel->SetSize(frame->GetClientSize());
    }
    // The configuration window's worker: one poll step after another.
    void StartPolling() {
        worker = std::thread([this] {
            while (!stop.load()) {
                panel->PollDevice();
                ++steps;
                if (!panel->LastStepWorked()) std::this_thread::yield();
            }
        });
    }
    void StopWorker() {
        stop = true;
        if (worker.joinable()) worker.join();
    }
    // Bodies of the frames the device received that start with `prefix`.
    std::vector<std::string> Sent(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& f : sim.ReceivedFrames())
            if (sim::FrameBody(f).rfind(prefix, 0) == 0) out.push_back(sim::FrameBody(f));
        return out;
    }
    // Also called by rigs with members of their own that the simulator may call.
    void TearDown() {
        if (tornDown) return;
        tornDown = true;
        StopWorker();
        if (panel) panel->Close();
        if (frame) frame->Destroy();
        widgettest::Pump(20);
        if (cmd) cmd->CloseDevice(0);
        cmd.reset();
        record.catalogueModel = nullptr;
        sim.Stop();
    }

    sim::ScannerSim sim;
    sim::SimImageDevice camera;
    CDeviceInfo model;
    DeviceRecord record;
    std::unique_ptr<CSaveCfg> cmd;
    wxFrame* frame = nullptr;
    CImageOptDlg* panel = nullptr;
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<size_t> steps{0};
    bool tornDown = false;
};

}  // namespace paneltest
