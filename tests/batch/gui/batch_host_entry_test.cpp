// The main window's side of the batch pages: the host made on the first batch
// command and kept, and a device node from the device monitor reaching the shown
// page as the arrival notice of its port.
#include "BatchFixture.h"
#include "DialogTestSupport.h"
#include "app/BatchHostEntry.h"
#include "app/VendrixDlg.h"
#include "batch/ui/DeviceBatDlg.h"
#include "batch/ui/DeviceBatchPages.h"
#include "shell/widgets/ListCtrlEx.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

using batchtest::BatchDevices;

TEST_F(BatchDevices, DeviceNodesReachTheShownBatchPage) {
    batchtest::Scanner& scanner = Add(12, "SN-A");
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("main"), wxPoint(0, 0), wxSize(900, 600));
    {
        CBatchHostEntry entry;
        EXPECT_EQ(entry.Page(), nullptr);
        IMainPage* page = entry.Open(frame);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(entry.Open(frame), page);  // made once
        EXPECT_FALSE(entry.Host()->IsShown());
        // Not shown: nothing is forwarded.
        entry.OnDeviceChange(true, scanner.device->SerialPath());

        page->SetPageCommand(kCmdBatchFactory);
        page->OnPageEnter();
        page->Show(true);
        auto* factory = static_cast<CDeviceBatchFactoryDlg*>(entry.Host()->CurrentPage());
        factory->ConfirmBox()->SetValue(false);
        dlgtest::Press(factory, kIdStart);
        entry.OnDeviceChange(false, scanner.device->SerialPath());  // a removal starts nothing
        entry.OnDeviceChange(true, "/dev/not-a-port");
        entry.OnDeviceChange(true, scanner.device->SerialPath());
        page->OnPageLeave();  // stops the run once its job has ended
        EXPECT_EQ(factory->ResultList()->GetItemText(0, 0), scanner.Label());
        EXPECT_EQ(factory->ResultList()->GetItemText(0, 1), wxString::FromUTF8("恢复出厂默认成功."));
        EXPECT_EQ(factory->ResultList()->GetItemText(1, 0), wxString());
        size_t resets = 0;
        for (const std::string& f : scanner.device->ReceivedFrames()) resets += f.find("FACDEF") != std::string::npos;
        EXPECT_EQ(resets, 1u);
    }
    frame->Destroy();
}
