#include "pages/devicemain/QuickDeviceTasks.h"

#include "connection/ReplyFrames.h"
#include "connection/SaveCfg.h"
#include "description/CmdNameXmlInfo.h"
#include "description/ModelInterfaces.h"
#include "description/PageMntXmlInfo.h"
#include "pages/library/MultipleConfiguration.h"
#include "shell/Parse.h"

#include <thread>

void QuickTaskHooks::Sleep(int ms) const {
    if (sleep) sleep(ms);
    else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {

// One "@" query with the acknowledgement check: false when nothing came back;
// `found` and `value` for the acknowledged item of the command.
bool Ask(CSaveCfg& cmd, const wxString& command, const wxString& suffix, bool& found, wxString& value) {
    bool got = false;
    value.clear();
    found = cmd.QueryValue(command, suffix, value, &got, wxT("@"), true);
    return got;
}

bool IsZero(const wxString& value) { return !value.empty() && LeadingDecimal(value) == 0 && value[0] == '0'; }

}  // namespace

bool RunFocusExchange(const FocusTaskInput& in, FocusTaskResult& out, std::atomic<int32_t>* progress) {
    if (!in.cmd) return false;
    CSaveCfg& cmd = *in.cmd;
    bool found = false;
    wxString value;
    if (!Ask(cmd, wxT("ATLQPR"), wxEmptyString, found, value)) return false;
    const bool reporting = found && progress;
    if (reporting) *progress = 0;
    auto fail = [&] {
        if (reporting) *progress = 1000;
        return false;
    };
    if (in.byPoint) {
        if (!in.point) return fail();
        if (!Ask(cmd, wxT("FOCPOT"), wxString::Format(wxT("%dX%dY"), in.point->x, in.point->y), found, value))
            return fail();
    } else if (!Ask(cmd, wxT("FOCAUT"), wxT("1"), found, value)) {
        return fail();
    }
    const auto start = in.hooks.now();
    while (in.hooks.now() - start <= kFocusPollBound) {
        if (reporting) {
            if (!Ask(cmd, wxT("ATLQPR"), wxEmptyString, found, value)) return fail();
            if (found) *progress = int32_t(LeadingDecimal(value) * 10);
        }
        if (!Ask(cmd, wxT("FOCQAT"), wxT("*"), found, value)) return fail();
        if (found && IsZero(value)) {
            if (in.imageTransfer) in.hooks.CaptureOne();
            break;
        }
        if (in.imageTransfer) in.hooks.Capture();
        else in.hooks.Sleep(25);
    }
    // Reading the position may take the device a while after a long focus run.
    const int32_t previous = cmd.SetReadTimeout(4000);
    int n = 0;
    bool got = false;
    const ReplyItem* items = cmd.SendCommand(L"@FOCPOS", L"*", &n, &got, false);
    if (previous > 0) cmd.SetReadTimeout(previous);
    if (!got) return fail();
    out.acknowledged = false;
    out.position.clear();
    for (int i = 0; items && i < n; ++i) {
        if (!items[i].Named(L"FOCPOS")) continue;
        out.position = wxString(items[i].ValueText());
        out.acknowledged = items[i].Acked();
        break;
    }
    if (reporting) *progress = 1000;
    return true;
}

void ApplyFocusPosition(const wxString& position, CPageMntXmlInfo* pages, CMultipleConfigurationMnt* library,
                        int focusSetting, int configIndex) {
    if (CCmdNameXmlInfo* item = pages ? pages->FindCommand(wxT("FOCPOS")) : nullptr) {
        bool set = true;
        if (item->m_configIndex != -1) {
            if (!library) {
                set = false;
            } else if (library->CurrentSettingsFlag()) {
                item->m_ownCurrentValue = item->m_ownDeviceValue = item->m_ownDisplayText = item->m_ownSavedValue =
                    position;
            }
        }
        if (set) {
            item->SetValue(position, position);
            if (item->m_control) item->m_control->ShowCurrentValue();
            item->RefreshChangedMark();
        }
    }
    if (!library) return;
    if (focusSetting == 0) {
        for (int i = 0; i < library->Count(); ++i) {
            library->SetItemValue(i, wxT("FOCPOS"), position);
            library->SendIfChanged(i);
        }
    } else if (configIndex != kCurrentSettingsIndex && configIndex >= 0 && configIndex < library->Count()) {
        library->SetItemValue(configIndex, wxT("FOCPOS"), position);
        library->SendIfChanged(configIndex);
    }
}

bool RunSelfLearningExchange(const SelfLearningInput& in, SelfLearningResult& out, std::atomic<int32_t>* progress) {
    if (!in.cmd) return false;
    CSaveCfg& cmd = *in.cmd;
    out.learnedCount = out.configuredCount = 0;
    auto stopped = [&] { return in.stopped && in.stopped(); };
    auto aborted = [&] { return in.abort && in.abort->load() != 0; };
    const wxString imgrseBefore = in.imgrseValue ? in.imgrseValue() : wxString();
    bool found = false;
    wxString value;
    if (in.unsavedLibrary) {
        const wxString records = in.unsavedLibrary();
        if (!records.empty()) Ask(cmd, wxT("MPCADD"), records, found, value);
    }
    Ask(cmd, wxT("ATLSTP"), in.parameters, found, value);
    for (int waited = 0; waited < 1000; waited += 10) {
        if (stopped()) {
            out.outcome = -1;
            return false;
        }
        in.hooks.Sleep(10);
    }
    bool readCounts = false;
    for (;;) {
        if (stopped()) {
            out.outcome = -1;
            return false;
        }
        if (aborted()) {
            out.outcome = -1;
            Ask(cmd, wxT("ATLSOP"), wxEmptyString, found, value);
            in.hooks.Sleep(500);
            break;
        }
        if (in.progressQuery && progress && Ask(cmd, wxT("ATLQPR"), wxEmptyString, found, value) && found)
            *progress = int32_t(LeadingDecimal(value) * 10);
        if (!Ask(cmd, wxT("ATLQLS"), wxEmptyString, found, value)) {
            // A device that stops answering ends the run; the counts are worth
            // reading only after an outcome that is neither open nor success.
            readCounts = out.outcome != -1 && out.outcome != 2;
            break;
        }
        const long state = found ? LeadingDecimal(value) : 0;
        if (state == 1 || state == 3 || state == 4) {
            out.outcome = int32_t(state);
            readCounts = true;
            break;
        }
        if (state == 2) {
            out.outcome = 2;
            if (in.imageTransfer) in.hooks.CaptureOne();
            break;
        }
        if (in.imageTransfer) {
            in.hooks.Capture();
            in.hooks.Sleep(50);
        } else {
            in.hooks.Sleep(500);
        }
    }
    if (readCounts && Ask(cmd, wxT("ATLQLP"), wxEmptyString, found, value) && found) {
        const CParse counts(value);
        int number = 0;
        if (counts.GetInt(wxT("A"), number)) out.learnedCount = number;
        if (counts.GetInt(wxT("B"), number)) out.configuredCount = number;
    }
    // The device's settings after learning.
    int n = 0;
    bool got = false;
    const ReplyItem* items = cmd.SendCommand(L"@*", L"", &n, &got, true);
    if (!items || n <= 0) return false;
    std::vector<std::pair<wxString, wxString>> values;
    values.reserve(size_t(n));
    for (int i = 0; i < n; ++i) values.emplace_back(items[i].name, wxString(items[i].ValueText()));
    cmd.ClearValueMap();
    cmd.ResetCropCounters();
    for (const auto& [name, v] : values) {
        cmd.TrackCropSetting(name, v);
        cmd.SetValue(name, v);
    }
    if (in.dataFormat && Ask(cmd, wxT("DFMQCU"), wxEmptyString, found, value) && found)
        cmd.SetValue(in.dataFormatSetMode ? wxT("DFMSET") : wxT("DFMADD"), value);
    if (in.imgrseValue) {
        const auto it = cmd.GetValueMap().find(wxT("IMGRSE"));
        const wxString after = it == cmd.GetValueMap().end() ? imgrseBefore : it->second;
        if (after != imgrseBefore && in.rereadImageSettings) in.rereadImageSettings();
    }
    if (in.requerySelectedSet) in.requerySelectedSet();
    if (in.progressQuery && progress) *progress = 1000;
    return true;
}
