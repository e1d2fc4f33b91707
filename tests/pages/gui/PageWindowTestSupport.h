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
#include "controls/model/CadmriMnt.h"
#include "pages/CmdNameXmlInfo.h"
#include "pages/GroupNameXmlInfo.h"
#include "pages/PageMntXmlInfo.h"
#include "pages/PageXmlInfo.h"
#include "pages/TransCmdInfo.h"
#include "pages/ui/ControlBase.h"
#include "pages/ui/PageDlg.h"
#include "shell/widgets_gui/WidgetTestSupport.h"
#include "sim/ScannerSim.h"

#include <cairo/cairo.h>
#include <dlfcn.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <memory>
#include <mutex>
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

// The window as the toolkit draws it, with every child, into a picture of our
// own (not read from the screen, so other windows on the display cannot cover it).
inline wxImage DrawWindow(wxWindow* window) {
    using DrawFn = void (*)(void* widget, cairo_t* cr);
    static auto draw = reinterpret_cast<DrawFn>(dlsym(RTLD_DEFAULT, "gtk_widget_draw"));
    const wxSize size = window->GetSize();
    if (!draw || size.x <= 0 || size.y <= 0) return wxImage();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    cairo_t* cr = cairo_create(surface);
    draw(window->GetHandle(), cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    wxImage image(size);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size.y; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < size.x; ++x)
            image.SetRGB(x, y, (row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF);
    }
    cairo_surface_destroy(surface);
    return image;
}

// Saves a picture of the window and reads the file back.
inline wxImage SaveScreenshot(wxWindow* window, const wxString& name) {
    widgettest::Pump(50);
    wxImage shot = DrawWindow(window);
    const wxString path = ArtifactPath(name);
    if (shot.IsOk()) shot.SaveFile(path, wxBITMAP_TYPE_PNG);
    wxImage back;
    back.LoadFile(path, wxBITMAP_TYPE_PNG);
    return back;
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
        record_.productName = wxT("SIM-HS100");
        model_.m_name = model_.m_key = model_.m_typeName = wxT("SIM-HS100");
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

    sim::ScannerSim sim_;
    CDeviceInfo model_;
    DeviceRecord record_;
    std::unique_ptr<CSaveCfg> cfg_;
    CTestCommandQueue queue_;
    wxFrame* frame_ = nullptr;
};

}  // namespace pagetest
