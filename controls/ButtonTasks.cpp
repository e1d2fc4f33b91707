#include "controls/ButtonTasks.h"

#include "connection/SaveCfg.h"
#include "controls/model/ChoiceRules.h"
#include "description/CadmriMnt.h"
#include "description/CmdNameXmlInfo.h"
#include "description/PageMntXmlInfo.h"
#include "shell/LanguageXmlInfo.h"

#include <memory>

namespace {

// Raises the connection's read time-out for one step and restores it after.
class LongTimeout {
public:
    explicit LongTimeout(CSaveCfg& cfg) : m_cfg(cfg), m_previous(cfg.SetReadTimeout(kLongActionTimeoutMs)) {}
    ~LongTimeout() {
        if (m_previous > 0) m_cfg.SetReadTimeout(m_previous);
    }
    LongTimeout(const LongTimeout&) = delete;
    LongTimeout& operator=(const LongTimeout&) = delete;

private:
    CSaveCfg& m_cfg;
    int32_t m_previous;
};

bool SendAction(CSaveCfg& cfg, const wxString& command, wxString* answer = nullptr) {
    wxString value;
    bool got = false;
    const bool ok = cfg.QueryValue(command, wxEmptyString, value, &got, wxT("@"), true);
    if (answer) *answer = ok ? value : wxString();
    return ok;
}

void StoreDataFormat(CSaveCfg& cfg) {
    if (!cfg.GetDataFormatSupport()) return;
    wxString value;
    bool got = false;
    if (cfg.QueryValue(wxT("DFMQCU"), wxEmptyString, value, &got, wxT("@"), true))
        cfg.SetValue(cfg.GetDataFormatCommand() ? wxT("DFMSET") : wxT("DFMADD"), value);
}

// Every reply item's value into the value map; false without items.
bool StoreReply(CSaveCfg& cfg, const wchar_t* request, bool trackCrop) {
    int n = 0;
    bool got = false;
    const ReplyItem* items = cfg.SendCommand(request, L"", &n, &got, true);
    if (!items || n <= 0) return false;
    std::vector<std::pair<wxString, wxString>> values;
    for (int i = 0; i < n; ++i) values.emplace_back(items[i].name, wxString(items[i].ValueText()));
    cfg.ClearValueMap();
    if (trackCrop) cfg.ResetCropCounters();
    for (const auto& [name, value] : values) {
        if (trackCrop) cfg.TrackCropSetting(name, value);
        cfg.SetValue(name, value);
    }
    return true;
}

}  // namespace

bool RunActionTask(CSaveCfg& cfg, const wxString& command) {
    const wxString upper = command.Upper();
    bool ok;
    if (upper == wxT("ATLSTA")) {
        LongTimeout longer(cfg);
        ok = SendAction(cfg, command);
    } else {
        ok = SendAction(cfg, command);
    }
    if (!ok) return false;
    bool got = false;
    if (upper == wxT("ALLMCO")) {
        wxString value;
        if (cfg.QueryValue(wxT("ALLMEO"), wxT("*"), value, &got, wxT("@"), true)) cfg.SetValue(wxT("ALLMEO"), value);
    } else if (upper == wxT("DFMCAL") || upper == wxT("DFMDEF")) {
        StoreDataFormat(cfg);
    } else if (upper == wxT("CIDDEF")) {
        return StoreReply(cfg, L"CID*", false);
    }
    return true;
}

wxString ActionFailureText(const CSaveCfg& cfg, const wxString& command) {
    if (command.Upper() == wxT("ATLSTA"))
        return TranslateText(wxT("ID_TEXT_START_LEARNING_ERROR"), wxString(L"自动学习失败"));
    wxString text = TranslateText(wxT("ID_SAVE_ERROR"), wxString(L"保存失败 \r\n"));
    for (const wxString& failed : cfg.GetFailureList())
        text += TranslateText(wxT("ID_SAVE_ERROR_CMD"), wxString(L"命令")) + wxT(" :[") + failed + wxT("] ");
    return text;
}

void ApplyActionValues(CSaveCfg& cfg, bool allSlots) {
    int32_t status = 0;
    cfg.ApplyValueMapToItems(allSlots, &status);
}

bool RunGetTextTask(CSaveCfg& cfg, const wxString& command, wxString& answer) {
    answer.clear();
    return SendAction(cfg, command, &answer);
}

bool RunUpdateTask(CSaveCfg& cfg, const wxString& command, std::vector<wxString>& names,
                   std::vector<wxString>& values) {
    names.clear();
    values.clear();
    wxString answer;
    {
        LongTimeout longer(cfg);
        if (!SendAction(cfg, command, &answer)) return false;
    }
    std::optional<wxString> text = DecodeUpdateAnswer(answer);
    if (!text) return false;
    std::wstring body = text->ToStdWstring();
    int n = 0;
    std::unique_ptr<ReplyItem[]> items(cfg.ParseItemsFromText(body.data(), &n, true));
    if (!items || n <= 0) return false;
    for (int i = 0; i < n; ++i) {
        names.emplace_back(items[i].name);
        values.emplace_back(items[i].ValueText());
    }
    return true;
}

void ApplyUpdateValues(CPageMntXmlInfo* pages, const std::vector<wxString>& names,
                       const std::vector<wxString>& values) {
    if (!pages) return;
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        CCmdNameXmlInfo* item = pages->FindCommand(names[i]);
        if (!item) continue;
        const wxString display = item->GetValueText(values[i]);
        item->SetValue(values[i], display);
        if (item->m_control) item->m_control->ShowCurrentValue();
    }
}

bool RunGroupOptionTask(CSaveCfg& cfg, const wxString& command, const wxString& option, bool writePending,
                        wxString& failure) {
    failure.clear();
    if (writePending) {
        if (!cfg.WriteSettingsToDevice(false, false, true)) {
            failure = ActionFailureText(cfg, command);
            return false;
        }
    } else {
        cfg.SendChangedSettings(false);
    }
    wxString ignored;
    bool got = false;
    cfg.QueryValue(command + option, wxEmptyString, ignored, &got, wxT("@"), true);
    if (!StoreReply(cfg, L"@*", true)) return false;
    StoreDataFormat(cfg);
    return true;
}

// ---- the immediate paths of a drop-down list

namespace {

// The item shows the value as written: current, device and saved value alike.
void TakeWrittenValue(CCmdNameXmlInfo& item, const wxString& text) {
    item.m_currentValue = text;
    item.m_deviceValue = text;
    item.m_savedValue = text;
}

}  // namespace

bool RunImageResolutionTask(CSaveCfg& cfg, const wxString& command, int value, ComboTaskResult& result) {
    const wxString text = wxString::Format(wxT("%d"), value);
    wxString ignored;
    bool got = false;
    cfg.QueryValue(command, text, ignored, &got, wxT("@"), true);
    cfg.SetValue(command, text);
    cfg.QueryImageFormat();
    if (!cfg.GetRoiSupport()) return false;
    cfg.QuerySourceResolution();
    cfg.QueryText(wxT("IMGROI"), wxT("^"), result.roiRange);
    cfg.QueryText(wxT("IMGROI"), wxT("*"), result.roiValue);
    cfg.UpdateImageRoi(wxT("IMGROI"), result.roiValue, false);
    result.roi = true;
    return true;
}

void ApplyImageResolution(CSaveCfg& cfg, CCmdNameXmlInfo& item, int value, const ComboTaskResult& result) {
    TakeWrittenValue(item, wxString::Format(wxT("%d"), value));
    if (!result.roi) {
        if (IImageViewWindow* view = cfg.GetImageView()) view->SendViewMessage(10586, 0, 0);
        return;
    }
    CPageMntXmlInfo* pages = cfg.GetPageDescription();
    if (CCmdNameXmlInfo* roi = pages ? pages->FindCommand(wxT("IMGROI")) : nullptr) {
        roi->m_range = result.roiRange;
        roi->LoadDeviceValue(result.roiValue);
    }
}

bool RunCropModeTask(CSaveCfg& cfg, int value, ComboTaskResult& result) {
    const wxString text = wxString::Format(wxT("%d"), value);
    wxString ignored;
    bool got = false;
    if (!cfg.QueryValue(wxT("CADENA"), text, ignored, &got, wxT("@"), false)) return false;
    cfg.SetValue(wxT("CADENA"), text);
    if (!cfg.QueryValue(wxT("CADMRI"), wxT("*"), result.regions, &got, wxT("@"), false)) return false;
    cfg.SetValue(wxT("CADMRI"), result.regions);
    return true;
}

void ApplyCropMode(CCmdNameXmlInfo& item, int value, const ComboTaskResult& result) {
    TakeWrittenValue(item, wxString::Format(wxT("%d"), value));
    CCadmriMnt::TakeDeviceValue(item.m_cmdObject, result.regions);
    CCadmriMnt::Instance().SetValue(result.regions);
}

