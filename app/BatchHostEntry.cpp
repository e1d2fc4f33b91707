#include "app/BatchHostEntry.h"

#include "app/MainIds.h"
#include "app/MainWindow.h"
#include "app/WindowPage.h"
#include "batch/BatchNotice.h"
#include "batch/ui/DeviceBatDlg.h"
#include "platform/HidDevice.h"
#include "platform/Paths.h"
#include "platform/PortTable.h"
#include "server/update/DeviceArrivalHook.h"
#include "shell/UiServices.h"

#include <cstdlib>

namespace {

// The device link library's settings file, whose section "ports" adds to the port table.
std::string LinkSettingsPath() {
    const char* env = std::getenv("QXDS_INI");
    return env && *env ? std::string(env) : platform::ProgramDir() + "/QxDataStream.ini";
}

}  // namespace

bool HandToDeviceArrivalHook(bool arrival, const std::string& devnode) {
    if (!HasDeviceArrivalHook()) return false;
    DeviceNotice notice;
    if (arrival && !devnode.empty() &&
        MakeDeviceNotice(devnode, platform::PortTable(LinkSettingsPath()), platform::ListHidraw(), notice))
        CallDeviceArrivalHook(notice);
    return true;
}

CBatchHostEntry::CBatchHostEntry() = default;
CBatchHostEntry::~CBatchHostEntry() = default;

void CBatchHostEntry::RegisterCommands(IMainWindow& window) {
    // These commands open a page, not a modal tool: their entry only marks them offered.
    for (int id : {int(ID_CMD_BATCH_RESTORE_FACTORY), int(ID_CMD_BATCH_UPDATE_XML), int(ID_CMD_BATCH_COPY_DEVICE),
                   int(ID_CMD_BATCH_COMPARE), int(ID_CMD_BATCH_UPDATE), int(ID_CMD_BATCH_UPDATE_NET),
                   int(ID_CMD_BATCH_UPDATE_XML_NET), int(ID_CMD_DEVICE_LOG_UPLOAD)})
        window.RegisterTool(id, [] { return IDCANCEL; });
}

IMainPage* CBatchHostEntry::Open(wxWindow* parent) {
    if (!m_host) {
        m_host = new CDeviceBatDlg(parent);
        m_host->Hide();
        m_page = std::make_unique<CWindowPage>(m_host);
    }
    return m_page.get();
}

IMainPage* CBatchHostEntry::Page() const { return m_page.get(); }

void CBatchHostEntry::OnDeviceChange(bool arrival, const std::string& devnode) {
    if (!m_host || !m_host->IsShown() || devnode.empty()) return;
    DeviceNotice notice;
    if (!MakeDeviceNotice(devnode, platform::PortTable(LinkSettingsPath()), platform::ListHidraw(), notice)) return;
    m_host->OnDeviceChange(arrival, notice);
}
