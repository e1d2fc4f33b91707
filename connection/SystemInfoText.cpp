#include "connection/SystemInfoText.h"

#include "shell/LanguageXmlInfo.h"

const SystemInfoLabel kReaderInfoLabels[] = {
    {L"Product Name", L"产品名称"},
    {L"Firmware Version", L"固件版本"},
    {L"Decoder Version", L"编码版本"},
    {L"uVEX Ver", L"uVEX 版本"},
    {L"Hardware Version", L"硬件版本"},
    {L"Serial Number", L"序列号"},
    {L"Kernel Version", L"内核版本"},
    {L"Decode Version", L"解码版本"},
    {L"OEM SerialNumber", L"OEM 序列号"},
    {L"LightBoard Version", L"灯板版本"},
    {L"FPGABoard Version", L"FPGA版本"},
    {L"Bluetooth Module Firmware Version", L"蓝牙版本"},
};
const size_t kReaderInfoLabelCount = sizeof kReaderInfoLabels / sizeof kReaderInfoLabels[0];

const SystemInfoLabel kBaseInfoLabels[] = {
    {L"Product Name", L"产品名称"},
    {L"Firmware Version", L"固件版本"},
    {L"Hardware Version", L"硬件版本"},
    {L"Serial Number", L"序列号"},
    {L"Bluetooth Module Firmware Version", L"蓝牙版本"},
};
const size_t kBaseInfoLabelCount = sizeof kBaseInfoLabels / sizeof kBaseInfoLabels[0];

wxString TranslateSystemInfo(const wxString& text, const SystemInfoLabel* labels, size_t count) {
    wxString result = text;
    for (size_t i = 0; i < count; ++i) result.Replace(labels[i].label, TranslateText(labels[i].label, labels[i].defaultText));
    size_t date = result.find(wxT("Manufacturing Date"));
    if (date != wxString::npos) {
        size_t end = result.find(wxT("\r\n"), date);
        result.erase(date, end == wxString::npos ? wxString::npos : end + 2 - date);
    }
    return result;
}

wxString IdentityValue(const wxString& text) {
    wxString value = text;
    size_t colon = value.find(wxT(':'));
    if (colon != wxString::npos) {
        value.erase(0, colon + 1);
        if (value.StartsWith(wxT(" "))) value.erase(0, 1);
    }
    value.Replace(wxT("\r\n"), wxEmptyString);
    return value;
}
