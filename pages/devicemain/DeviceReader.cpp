#include "pages/devicemain/DeviceReader.h"

#include "connection/DeviceInfo.h"
#include "description/DeviceCmdNameMntXmlInfo.h"
#include "description/JsFunMnt.h"
#include "description/PageMntXmlInfo.h"
#include "shell/Parse.h"

#include <wx/log.h>

#include <algorithm>
#include <utility>

std::atomic<int32_t> g_lastReadError{0};

namespace {

constexpr int32_t kSlowReadTimeoutMs = 4000;

using Items = std::vector<std::pair<wxString, wxString>>;

// Reply items live in the command object's buffers until its next send.
Items Copy(const ReplyItem* items, int n) {
    Items out;
    for (int i = 0; items && i < n; ++i) out.emplace_back(wxString(items[i].name), wxString(items[i].ValueText()));
    return out;
}

// A strict whole-device query, its items copied.
Items SendStrict(CSaveCfg& cmd, const wchar_t* text) {
    int n = 0;
    bool got = false;
    const ReplyItem* reply = cmd.SendCommand(text, L"", &n, &got, true);
    return Copy(reply, n);
}

bool ListHolds(const wxString& list, const wxString& wanted) {
    wxString first, last;
    std::vector<wxString> values;
    if (!ExpandValueList(list, first, last, values)) return false;
    return std::find(values.begin(), values.end(), wanted) != values.end();
}

}  // namespace

bool CDeviceReader::IsRfidRecord(const DeviceRecord& record) {
    return record.connectionType == kConnectionNetwork ? record.netInfo.rfid != 0 : record.rfidReader != 0;
}

bool CDeviceReader::Fail(int32_t kind, const wxChar* line, bool close) {
    wxLogDebug(wxT("%s"), line);
    g_lastReadError = kind;
    if (close) m_cmd.CloseDevice(0);
    return false;
}

bool CDeviceReader::ReadCurrentValues() {
    const Items current = SendStrict(m_cmd, L"@*");
    if (current.empty()) return Fail(2, wxT("+++++++++ ***** receive null  ++++++++"), true);
    m_caps.libraryText.clear();
    m_cmd.ResetCropCounters();
    bool interfaceSeen = false;
    for (const auto& [name, value] : current) {
        if (name == wxT("SETUPE") || name == wxT("SETUPN")) {
            m_cmd.SetSetupCommand(name);
        } else if (name == wxT("DFMSET") || name == wxT("DFMADD")) {
            m_caps.dataFormat = true;
        } else if (name == wxT("SCRDAT")) {
            m_caps.scripts = true;
        } else if (name == wxT("FOCAUT")) {
            m_caps.autoFocus = true;
        } else if (name == wxT("FOCPOT")) {
            m_caps.focusPosition = true;
        } else if (name == wxT("ATLSTP")) {
            m_caps.selfLearning = true;
            m_caps.selfLearningCurrent = value;
        } else if (name == wxT("ATLPAS")) {
            m_caps.selfLearningPass = true;
        } else if (name == wxT("INTERF")) {
            // A device may name INTERF once per interface; the first is in force.
            if (!interfaceSeen) {
                interfaceSeen = m_caps.interfaceSeen = true;
                m_caps.interfaceNumber = static_cast<int32_t>(LeadingDecimal(value));
                const int32_t i = m_caps.interfaceNumber;
                if (i == 0 || i == 3 || i == 4 || i == 5) m_caps.imageTransfer = false;
            }
        } else if (name == wxT("CADMRI")) {
            m_caps.multiRegion = true;
            m_caps.multiRegionCurrent = value;
            CCmdNameXmlInfo& item = m_cmd.MultiRegionItem();
            item.m_deviceValue = item.m_currentValue = item.m_savedValue = value;
        } else if (name == wxT("IMGROI")) {
            m_caps.imageRoi = true;
            m_cmd.SetRoiSupport(1);
            m_cmd.ParseImageRoi(name, value);
        } else if (name == wxT("MPCADD")) {
            m_caps.libraryText = value;
            CCmdNameXmlInfo& item = m_cmd.LibraryItem();
            item.m_deviceValue = item.m_currentValue = item.m_savedValue = value;
        } else if (name == wxT("INCCQP")) {
            m_caps.incCqp = true;
        } else if (name == wxT("INCOCR")) {
            m_caps.incOcr = true;
        } else if (name == wxT("WLSBAT")) {
            m_caps.storedBarcodes = true;
        } else {
            m_cmd.TrackCropSetting(name, value);
        }
        m_cmd.GetDeviceCommands()->SetCurrentValue(name, value);
    }
    return true;
}

bool CDeviceReader::ReadDefaults() {
    int n = 0;
    bool got = false;
    const Items first = SendStrict(m_cmd, L"@&");
    if (first.empty()) return Fail(2, wxT("+++++++++ &&&&&&&& receive null  ++++++++"), true);
    for (const auto& [name, value] : first) {
        if (name == wxT("INTERF") && value.empty()) {
            // The device answers without its interface default until it has
            // saved once; it expects SAVEFY here and answers in full afterwards.
            m_cmd.SendCommand(L"SAVEFY", L"", &n, &got, false);
            const Items second = SendStrict(m_cmd, L"@&");
            if (second.empty()) return Fail(2, wxT("+++++++++ &&&&&& 2 receive null  ++++++++"), true);
            for (const auto& [secondName, secondValue] : second)
                m_cmd.GetDeviceCommands()->SetDefaultValue(secondName, secondValue);
            return true;
        }
        if (name == wxT("ATLSTP")) m_caps.selfLearningDefault = value;
        else if (name == wxT("CADMRI")) m_caps.multiRegionDefault = value;
        m_cmd.GetDeviceCommands()->SetDefaultValue(name, value);
    }
    return true;
}

bool CDeviceReader::ReadRanges() {
    const Items ranges = SendStrict(m_cmd, L"@^");
    if (ranges.empty()) return Fail(2, wxT("+++++++++ ^^^^^^^^^ receive null  ++++++++"), true);
    for (const auto& [name, value] : ranges) {
        if (name == wxT("CADMRI") && m_caps.multiRegion) m_caps.multiRegionRange = value;
        else if (name == wxT("ATLSTP")) m_caps.selfLearningRange = value;
        else if (name == wxT("SCNMOD")) m_caps.scanModeList = value;
        else if (name == wxT("SCNTFC")) m_caps.tfcList = value;
        m_cmd.GetDeviceCommands()->SetRangeValue(name, value);
    }
    return true;
}

bool CDeviceReader::ReadDataFormat() {
    m_cmd.SetDataFormatSupport(m_caps.dataFormat ? 1 : 0);
    if (!m_caps.dataFormat) return true;
    bool got = false;
    wxString value;
    m_caps.dataFormatSetMode = m_cmd.QueryValue(wxT("DFMSET*"), wxEmptyString, value, &got, wxT("@"), true);
    if (!got) return Fail(2, wxT("+++++++++ QRYDFMSET receive null  ++++++++"), true);
    m_cmd.SetDataFormatCommand(m_caps.dataFormatSetMode ? 1 : 0);
    const wxString record = m_caps.dataFormatSetMode ? wxT("DFMSET") : wxT("DFMADD");
    if (m_cmd.QueryValue(wxT("DFMQCU"), wxEmptyString, value, &got, wxT("@"), true))
        m_cmd.GetDeviceCommands()->SetCurrentValue(record, value);
    if (!got) return Fail(2, wxT("+++++++++ DFMQCU receive null  ++++++++"), true);
    if (m_cmd.QueryValue(wxT("DFMQFA"), wxEmptyString, value, &got, wxT("@"), true))
        m_cmd.GetDeviceCommands()->SetDefaultValue(record, value);
    if (!got) return Fail(2, wxT("+++++++++ DFMQFA receive null  ++++++++"), true);
    return true;
}

bool CDeviceReader::QuerySingle(const wchar_t* text, const wchar_t* suffix, const wxString& name, bool& found,
                                wxString& value) {
    int n = 0;
    bool got = false;
    found = false;
    const ReplyItem* reply = m_cmd.SendCommand(text, suffix, &n, &got, true);
    if (!got) return false;
    // A reply of more than one item answers something else and records nothing.
    if (reply && n == 1 && wxString(reply[0].name) == name && reply[0].Acked()) {
        found = true;
        value = wxString(reply[0].ValueText());
    }
    return true;
}

bool CDeviceReader::ReadDeviceExtras() {
    if (!ReadDataFormat()) return false;
    if (!m_cmd.QueryImageFormat()) return Fail(2, wxT("+++++++++ Get Image Info fail  ++++++++"), true);
    m_cmd.QueryAmlPosition();
    if (!m_cmd.QueryStatisticsSupport())
        return Fail(2, wxT("+++++++++ Get Support Statistics Info fail  ++++++++"), true);
    if (!m_cmd.QuerySourceResolution() || !m_cmd.QueryTriggerImageRange())
        return Fail(2, wxT("+++++++++ Get Resolution Info fail  ++++++++"), true);

    bool got = false;
    wxString value;
    m_caps.progressQuery = m_cmd.QueryValue(wxT("ATLQPR"), wxEmptyString, value, &got, wxT("@"), true);
    if (!got) return Fail(2, wxT("+++++++++ ATLQPR fail  ++++++++"), true);
    if (m_caps.multiRegion && m_loadMultiRegion) m_loadMultiRegion(m_caps);
    if (m_caps.scripts) {
        if (m_cmd.QueryValue(wxT("SCRQFN"), wxT("*"), value, &got, wxT("@"), true)) m_caps.scriptFunctions = value;
        if (!got) return Fail(2, wxT("+++++++++ SCRQFN fail  ++++++++"), true);
        CJsFunMnt::Instance().SetFunctionList(m_caps.scriptFunctions);
    }
    m_caps.scanMonitor = m_cmd.QueryValue(wxT("SCNMTR"), wxT("*"), value, &got, wxT("#"), true);
    if (!got) return Fail(2, wxT("+++++++++ SCNMTR fail  ++++++++"), true);

    bool found = false;
    if (!m_caps.libraryText.empty()) {
        if (!QuerySingle(L"MPCQL0", L"*", wxT("MPCQL0"), found, value))
            return Fail(2, wxT("+++++++++ MPCQL0 fail  ++++++++"), true);
        if (found) m_caps.libraryCurrentSettings = LeadingDecimal(value) != 0;
        m_caps.libraryFlagAnswered = found;
        if (m_loadLibrary) m_loadLibrary(m_caps);
    }
    if (!QuerySingle(L"TESLIB", L"*", wxT("TESLIB"), found, value))
        return Fail(2, wxT("+++++++++ TESLIB fail  ++++++++"), true);
    if (found) m_caps.readTests = m_caps.libraryTest = true;
    if (!QuerySingle(L"TESSRN", L"*", wxT("TESSRN"), found, value))
        return Fail(2, wxT("+++++++++ TESSRN fail  ++++++++"), true);
    if (found) m_caps.readTests = m_caps.serialTest = true;

    int n = 0;
    const ReplyItem* reply = m_cmd.SendCommand(L"IMGCIQ;SCNITG*;UIMQTS*", L"", &n, &got, false);
    if (!got) return Fail(2, wxT("+++++++++ IMGCIQ fail  ++++++++"), true);
    for (int i = 0; reply && i < n; ++i) {
        if (!reply[i].Acked()) continue;
        const wxString name(reply[i].name);
        if (name == wxT("IMGCIQ")) {
            m_caps.codeInfoAnswered = true;
            m_caps.codeInfoItems = wxString(reply[i].ValueText());
        } else if (name == wxT("SCNITG")) {
            m_caps.readTests = m_caps.triggerTest = true;
        } else if (name == wxT("UIMQTS")) {
            m_caps.uimqts = true;
        }
    }
    return true;
}

void CDeviceReader::AddMissingRecords() {
    CDeviceCmdNameMntXmlInfo* records = m_cmd.GetDeviceCommands();
    auto add = [records](const wxString& name) {
        records->SetCurrentValue(name, wxEmptyString);
        records->SetDefaultValue(name, wxEmptyString);
        records->SetRangeValue(name, wxEmptyString);
    };
    if (!m_caps.libraryText.empty()) {
        add(wxT("ENABLE1D"));
        add(wxT("ENABLE2D"));
    }
    const DeviceRecord* record = m_cmd.GetDeviceRecord();
    const CDeviceInfo* model = record ? record->catalogueModel : nullptr;
    if (!model || !model->m_fixed) {
        add(wxT("XMLVSCRT"));
        add(wxT("DFTVSCRT"));
    }
    for (const wxChar* mode : {wxT("17"), wxT("18"), wxT("19")})
        if (ListHolds(m_caps.scanModeList, mode)) add(wxString(wxT("IMAGESCNMOD")) + mode);
    for (const wxChar* tfc : {wxT("0"), wxT("1")})
        if (ListHolds(m_caps.tfcList, tfc)) add(wxString(wxT("IMAGESCNTFC")) + tfc);
}

bool CDeviceReader::LoadPages(bool enableLists) {
    (void)enableLists;  // the enable lists arrive with the symbology table
    m_cmd.SetOnline(1);
    m_cmd.GetPageDescription()->Load(m_cmd.GetPageInfoFileName());
    m_cmd.GetLengthTable()->QueryAll();
    // Items whose value could not be read again while the pages loaded would
    // show values the device does not hold.
    if (m_cmd.IsOnline() && !m_cmd.GetUnreadableCommands().empty())
        return Fail(2, wxT("+++++++++Resend fail  ++++++++"), false);
    return true;
}

bool CDeviceReader::ReadDevice() {
    g_lastReadError = 0;
    m_caps = DeviceReadCapabilities();
    DeviceRecord* record = m_cmd.GetDeviceRecord();
    if (!record) return Fail(2, wxT("+++++++++ deviceInfo NULL ++++++++"), false);
    if (record->hasBase) m_caps.imageTransfer = false;
    m_cmd.GetDeviceCommands()->Clear();
    if (!m_cmd.OpenDevice(record, 0)) return Fail(1, wxT("+++++++++ open device fail ++++++++"), false);
    if (m_log) m_caps.logPortOpen = m_log->OpenLogPort(record) != 0;

    const bool scannerAbsent = record->hasBase && !record->readerPresent;
    const bool discovered = record->netInfo.groupRole == 1 || record->netInfo.groupRole == 2;
    if (scannerAbsent || discovered || record->connectionType == kConnectionNetwork)
        m_cmd.SetReadTimeout(kSlowReadTimeoutMs);

    if (!ReadCurrentValues() || !ReadDefaults() || !ReadRanges()) return false;

    int n = 0;
    bool got = false;
    const ReplyItem* reply = m_cmd.SendCommand(L"@BUFQRY", L"", &n, &got, true);
    if (!got) return Fail(2, wxT("+++++++++ BUFQRYCMD receive null  ++++++++"), true);
    for (int i = 0; reply && i < n; ++i)
        if (wxString(reply[i].name) == wxT("BUFQRY"))
            m_cmd.SetDeviceBufferSize(static_cast<int32_t>(LeadingDecimal(wxString(reply[i].ValueText()))));

    // A base station without its scanner answers only what the base itself holds.
    if (!scannerAbsent && !ReadDeviceExtras()) return false;

    bool found = false;
    wxString value;
    if (m_cmd.HasImageType4()) {
        if (!QuerySingle(L"@TESTMD", L"*", wxT("TESTMD"), found, value))
            return Fail(2, wxT("+++++++++ @TESTMD fail  ++++++++"), true);
        if (found) m_caps.testMode = (LeadingDecimal(value) & 8) != 0;
    }
    g_illuminationType = 1;
    if (!QuerySingle(L"ILLTYP", L"*", wxT("ILLTYP"), found, value))
        return Fail(2, wxT("+++++++++ @TESTMD fail  ++++++++"), true);
    if (found) g_illuminationType = static_cast<int32_t>(LeadingDecimal(value));

    AddMissingRecords();
    return LoadPages(true);
}

bool CDeviceReader::ReadRfidDevice() {
    g_lastReadError = 0;
    m_caps = DeviceReadCapabilities();
    DeviceRecord* record = m_cmd.GetDeviceRecord();
    if (!record) return Fail(2, wxT("+++++++++ deviceInfo NULL ++++++++"), false);
    m_cmd.GetDeviceCommands()->Clear();
    if (!m_cmd.OpenDevice(record, 0)) return Fail(1, wxT("+++++++++ open device fail ++++++++"), false);
    m_cmd.SetReadTimeout(kSlowReadTimeoutMs);

    struct Query {
        const wchar_t* text;
        const wxChar* failure;
        bool (CDeviceCmdNameMntXmlInfo::*store)(const wxString&, const wxString&);
    };
    for (const Query& q : {Query{L"@*", wxT("+++++++++ ***** receive null  ++++++++"),
                                 &CDeviceCmdNameMntXmlInfo::SetCurrentValue},
                           Query{L"@&", wxT("+++++++++ &&&&&&&& receive null  ++++++++"),
                                 &CDeviceCmdNameMntXmlInfo::SetDefaultValue},
                           Query{L"@^", wxT("+++++++++ ^^^^^^^^^ receive null  ++++++++"),
                                 &CDeviceCmdNameMntXmlInfo::SetRangeValue}}) {
        const Items items = SendStrict(m_cmd, q.text);
        if (items.empty()) return Fail(2, q.failure, true);
        for (const auto& [name, value] : items) {
            if (q.store == &CDeviceCmdNameMntXmlInfo::SetCurrentValue && (name == wxT("SETUPE") || name == wxT("SETUPN")))
                m_cmd.SetSetupCommand(name);
            (m_cmd.GetDeviceCommands()->*q.store)(name, value);
        }
    }
    return LoadPages(false);
}
