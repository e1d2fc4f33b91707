#include "app/HomePageHooks.h"

#ifdef VENDRIX_HAVE_DEVICES

#include "app/MainWindow.h"
#include "connection/DeviceInfo.h"
#include "connection/DeviceRecord.h"
#include "devices/HomeGroupDlg.h"
#include "devices/HomePageDlg.h"
#include "shell/widgets/PrivateMessages.h"
#ifdef VENDRIX_HAVE_BATCH_UI
#include "batch/ui/DeviceUpgradeDlg.h"
#endif

#include <memory>

namespace {
// A catalogue model opened offline travels as a record that carries a copy of the
// model; the window holds it, and so does this until the next offline window.
DeviceRecordPtr g_offlineRecord;
}  // namespace

void InstallHomePageHooks(IMainWindow& window) {
    CHomePageDlg::Hooks hooks;
    hooks.openDeviceWindow = [&window](const OpenRequest& request) {
        if (request.record) {
            // The window keeps the record the manager may replace meanwhile.
            window.OpenDeviceWindow(DeviceRecordPtr(request.holder, request.record), true, request.command);
            return;
        }
        if (!request.model) return;
        auto record = std::make_shared<DeviceRecord>();
        auto* model = new CDeviceInfo;
        model->CopyFrom(*request.model, false);
        model->m_offlineVersion = request.model->m_offlineVersion;
        record->productName = request.model->m_key;
        record->SetCatalogueModel(model);
        window.OpenDeviceWindow(record, false, request.command);
        g_offlineRecord = std::move(record);
    };
#ifdef VENDRIX_HAVE_BATCH_UI
    hooks.runUpgrade = [](wxWindow* parent, DeviceRecord* record, const wxString& info, const wxString& key) {
        return RunDeviceUpgradeDlg(parent, record, info, key);
    };
#endif
    hooks.editDeviceGroups = [&window] {
        auto* page = new CHomeGroupDlg(window.AsWindow(), CHomeGroupDlg::DefaultLeftWidth());
        page->Hide();
        window.SetGroupPage(page);
        SendPrivateMessage(window.AsWindow(), WM_SKIN_BUTTON_CLICK, CHomeGroupDlg::kShowGroupPage, 0);
    };
    CHomePageDlg::SetDefaultHooks(std::move(hooks));
}

void RemoveHomePageHooks() { CHomePageDlg::SetDefaultHooks({}); }

#endif  // VENDRIX_HAVE_DEVICES
