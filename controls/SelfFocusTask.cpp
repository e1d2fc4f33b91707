#include "controls/SelfFocusTask.h"

#include "connection/SaveCfg.h"
#include "controls/ButtonControls.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "pages/library/MultipleConfiguration.h"
#include "platform/Tick.h"
#include "shell/Parse.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <condition_variable>
#include <mutex>

namespace {

std::function<void()> g_captureLive, g_captureSingle;

CSaveCfg* FocusCommandObject(const CCmdNameXmlInfo* item) {
    return item ? dynamic_cast<CSaveCfg*>(item->m_cmdObject) : nullptr;
}

bool ShowsImagesWhileFocusing(CSaveCfg& cfg) {
    if (cfg.GetConnectionType() == 2) return true;
    CPageMntXmlInfo* pages = cfg.GetPageDescription();
    CCmdNameXmlInfo* interfaceItem = pages ? pages->FindCommand(wxT("INTERF")) : nullptr;
    return interfaceItem && LeadingDecimal(interfaceItem->m_currentValue) == 8;
}

bool IsFocusDone(const wxString& value) {
    long n = 0;
    return !value.ToLong(&n) || n == 0;
}

void RunOnUiAndWait(std::function<void()> work) {
    if (!wxTheApp || wxIsMainThread()) return work();
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    wxTheApp->CallAfter([&] {
        work();
        std::lock_guard<std::mutex> hold(lock);
        finished = true;
        done.notify_one();
    });
    std::unique_lock<std::mutex> hold(lock);
    done.wait(hold, [&] { return finished; });
}

void ShowFocusPosition(CSaveCfg& cfg, const wxString& value) {
    CPageMntXmlInfo* pages = cfg.GetPageDescription();
    CCmdNameXmlInfo* item = pages ? pages->FindCommand(wxT("FOCPOS")) : nullptr;
    if (!item) return;
    auto* library = dynamic_cast<CMultipleConfigurationMnt*>(cfg.GetConfigurationLibrary());
    if (item->m_configIndex != -1) {
        if (!library) return;
        if (library->IsEnabled()) {
            item->m_ownCurrentValue = value;
            item->m_ownDisplayText = value;
        }
    }
    item->SetValue(value, value);
    if (item->m_control) item->m_control->ShowCurrentValue();
    item->RefreshChangedMark();
}

}  // namespace

void SetSelfFocusImageSource(std::function<void()> captureLive, std::function<void()> captureSingle) {
    g_captureLive = std::move(captureLive);
    g_captureSingle = std::move(captureSingle);
}

SelfFocusEnvironment DefaultSelfFocusEnvironment() {
    SelfFocusEnvironment e;
    e.tickMs = [] { return platform::GetTickMs(); };
    e.sleepMs = [](uint32_t ms) { platform::SleepMs(ms); };
    e.captureLiveImage = [] {
        if (g_captureLive) g_captureLive();
    };
    e.captureSingleImage = [] {
        if (g_captureSingle) g_captureSingle();
    };
    e.runOnUiThread = RunOnUiAndWait;
    return e;
}

bool SelfFocusTask(CCmdNameXmlInfo* item, const SelfFocusEnvironment& env) {
    CSaveCfg* cfg = FocusCommandObject(item);
    if (!cfg) return false;
    wxString value;
    bool gotReply = false;
    cfg->QueryValue(wxT("FOCAUT"), wxT("1"), value, &gotReply, wxT("@"), false);
    if (!gotReply) return false;

    const bool images = ShowsImagesWhileFocusing(*cfg);
    const uint32_t start = env.tickMs();
    do {
        value.clear();
        gotReply = false;
        const bool acknowledged = cfg->QueryValue(wxT("FOCQAT"), wxT("*"), value, &gotReply, wxT("@"), false);
        if (!gotReply) return false;
        if (acknowledged && IsFocusDone(value)) {
            if (images) env.captureSingleImage();
            break;
        }
        if (images) env.captureLiveImage();
        else env.sleepMs(kSelfFocusPollMs);
    } while (env.tickMs() - start < kSelfFocusLimitMs);

    const int32_t previous = cfg->SetReadTimeout(kSelfFocusPositionTimeoutMs);
    value.clear();
    gotReply = false;
    const bool acknowledged = cfg->QueryValue(wxT("FOCPOS"), wxT("*"), value, &gotReply, wxT("@"), false);
    if (previous > 0) cfg->SetReadTimeout(previous);
    if (!gotReply) return false;
    if (!acknowledged) return true;

    env.runOnUiThread([cfg, value] { ShowFocusPosition(*cfg, value); });
    auto* library = dynamic_cast<CMultipleConfigurationMnt*>(cfg->GetConfigurationLibrary());
    if (g_currentConfigIndex != kCurrentSettingsIndex && library) {
        library->SetItemValue(g_currentConfigIndex, wxT("FOCPOS"), value);
        library->SendIfChanged(g_currentConfigIndex);
    }
    return true;
}

bool SelfFocusTask(CCmdNameXmlInfo* item) { return SelfFocusTask(item, DefaultSelfFocusEnvironment()); }

void RunSelfFocus(wxWindow* parent, CCmdNameXmlInfo* item) {
    if (!item) return;
    RunInWaitDialog(parent, FocusCommandObject(item), [item] { return SelfFocusTask(item); });
}
