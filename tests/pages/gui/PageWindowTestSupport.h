#pragma once
// A command object on the scanner simulator over TCP that has read the device
// ("@*", "@&", "@^") and loaded a page description over the answers, and a
// frame that hosts page windows under Xvfb.
#include <gtest/gtest.h>

#include "SimLink.h"
#include "common/TestEnvironment.h"
#include "connection/DeviceInfo.h"
#include "connection/OutSaveCmdMnt.h"
#include "connection/SaveCfg.h"
#include "controls/ControlRegistration.h"
#include "description/CadmriMnt.h"
#include "description/CmdNameXmlInfo.h"
#include "description/GroupNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "description/PageXmlInfo.h"
#include "description/TransCmdInfo.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/PageDlg.h"
#include "platform/Tick.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "tests/common/ScreenCapture.h"
#include "sim/ScannerSim.h"

#include <wx/filename.h>
#include <wx/frame.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace pagetest {

// The image panel's queue of temporary commands, as a test sees it.
class CTestCommandQueue : public ICommandQueue {
public:
    void QueueCommand(const wxString& text) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_texts.push_back(text);
    }
    std::vector<wxString> Texts() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_texts;
    }

private:
    mutable std::mutex m_lock;
    std::vector<wxString> m_texts;
};

// Where a row window stands in its page (rows live in their group's panel).
inline wxPoint PagePosition(wxWindow* page, wxWindow* window) {
    wxPoint at;
    for (wxWindow* w = window; w && w != page; w = w->GetParent()) at += w->GetPosition();
    return at;
}
inline wxRect PageRect(wxWindow* page, wxWindow* window) { return wxRect(PagePosition(page, window), window->GetSize()); }

inline wxString ArtifactPath(const wxString& name) {
    wxString dir = wxString::FromUTF8(VENDRIX_TEST_ARTIFACTS_DIR) + wxT("/pages");
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir + wxT("/") + name;
}

// The window with every child as the screen shows it once it has painted.
inline wxImage DrawWindow(wxWindow* window) { return testenv::CaptureWindow(window, testenv::WindowArea::Whole); }

// Keeps a picture of the window with the test artifacts (a file that does not read
// back fails the test) and gives the picture, empty when there is none.
inline wxImage SaveScreenshot(wxWindow* window, const wxString& name) {
    const wxImage shot = DrawWindow(window);
    if (!testenv::SaveArtifact(shot, "pages", name.ToStdString(wxConvUTF8))) return wxImage();
    return shot;
}

class DevicePages : public testing::Test {
protected:
    void SetUp() override {
        testenv::InstallProgramFiles(true);
        COutSaveCmdMnt::Instance().Load();
        ASSERT_TRUE(CTransCmdInfo::Instance().Load());
        RegisterSettingControls();
        ASSERT_TRUE(sim_.StartTcp());
        simlink::PointAtTcp(record_, sim_);
        record_.productName = wxT("ZEPH-HS100");
        model_.m_name = model_.m_key = model_.m_typeName = wxT("ZEPH-HS100");
        record_.catalogueModel = &model_;
        cfg_ = std::make_unique<CSaveCfg>(&record_);
        cfg_->SetOnline(1);
        ASSERT_EQ(cfg_->OpenDevice(&record_, 0), 1);
        cfg_->UndoList().SetImagePanel(&queue_);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxT("Settings page"), wxPoint(20, 20), wxSize(620, 420));
        frame_->Show();
        ASSERT_TRUE(widgettest::WaitUntil([&] { return frame_->IsShownOnScreen(); }));
    }
    void TearDown() override {
        StopWorker();
        if (frame_) frame_->Destroy();
        widgettest::Pump(20);
        cfg_.reset();
        record_.catalogueModel = nullptr;
        sim_.Stop();
        CCadmriMnt::DeleteInstance();
        CTransCmdInfo::Instance().Clear();
    }

    // What the configuration window does when it opens a device.
    void ReadDevice(const std::string& pageFile = "pageinfo.xml") {
        ASSERT_EQ(cfg_->ReadDeviceSettings(), 1);
        ASSERT_TRUE(cfg_->LoadEventDescriptions());
        ASSERT_TRUE(cfg_->GetPageDescription()->Load(wxString::FromUTF8(pageFile)));
    }
    CPageDlg* OpenPage(const wxString& name, int templateId = CPageDlg::kTemplateChild) {
        CPageDlg::Setup setup;
        setup.page = cfg_->GetPageDescription()->FindPage(name);
        setup.initial = wxRect(wxPoint(0, 0), frame_->GetClientSize());
        setup.templateId = templateId;
        CPageDlg* page = CPageDlg::Create(frame_, setup);
        page->SetSize(setup.initial);
        widgettest::Pump(30);
        return page;
    }
    // A worker that serves the command object's pending wait as the configuration
    // window's does; `poll` is a further step of each pass (true when it worked).
    void StartWorker(std::function<bool()> poll = {}) {
        stop_ = false;
        worker_ = std::thread([this, poll] {
            while (!stop_.load()) {
                const bool worked = cfg_->RunPendingWait() | (poll && poll());
                if (!worked) platform::SleepMs(1);
            }
        });
    }
    void StopWorker() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
    }
    CCmdNameXmlInfo* Item(const wxString& name) { return cfg_->GetPageDescription()->FindCommand(name); }
    template <class Row>
    Row* RowOf(const wxString& name) {
        CCmdNameXmlInfo* item = Item(name);
        return item ? dynamic_cast<Row*>(item->m_control) : nullptr;
    }
    // The request bodies the simulator received ("#SCNTMO6000;").
    std::vector<std::string> Bodies() const {
        std::vector<std::string> bodies;
        for (const std::string& f : sim_.ReceivedFrames()) bodies.push_back(f.size() > 7 ? f.substr(6, f.size() - 7) : f);
        return bodies;
    }
    // The bodies of the requests that write to the device ("@SCNTMO6000;"), and
    // with `previews` also the temporary ones ("#SCNTMO6000;").
    std::vector<std::string> Sent(bool previews = false) const {
        std::vector<std::string> out;
        for (const std::string& b : Bodies())
            if (!b.empty() && (b[0] == '@' || (previews && b[0] == '#'))) out.push_back(b);
        return out;
    }

    sim::ScannerSim sim_;
    CDeviceInfo model_;
    DeviceRecord record_;
    std::unique_ptr<CSaveCfg> cfg_;
    CTestCommandQueue queue_;
    wxFrame* frame_ = nullptr;

private:
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace pagetest
