#include "batch/KernelInfoText.h"

#include "platform/CodePage.h"

#include <wx/filename.h>

#include <cstdio>
#include <cstring>

namespace {

template <size_t N>
std::string Field(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

wxString KernelFromAnsi(const std::string& bytes) {
    return wxString(platform::CodePageToWide(bytes, platform::AnsiCodePage()));
}

constexpr size_t kMaxDeviceNameChars = 400;

}  // namespace

std::string KernelVersionText(const qxds_kernel_info& info) { return Field(info.name); }

std::string KernelHardwareText(const qxds_kernel_info& info) {
    switch (info.package_kind) {
    case QXDS_PACKAGE_PAK: return Field(info.pak.text2);
    case QXDS_PACKAGE_BIN: return Field(info.bin.text2);
    case QXDS_PACKAGE_ZFP: return Field(info.zfp.text2);
    case QXDS_PACKAGE_EFP_NEW: return Field(info.efp_new.text2);
    case QXDS_PACKAGE_EFP_EXPAND: return Field(info.efp_expand.text2);
    default: return {};
    }
}

std::string KernelDecoderText(const qxds_kernel_info& info) {
    return info.package_kind == QXDS_PACKAGE_PAK ? Field(info.pak.text3) : std::string();
}

std::string KernelDateText(const qxds_kernel_info& info) {
    switch (info.package_kind) {
    case QXDS_PACKAGE_BIN: return Field(info.bin.text3);
    case QXDS_PACKAGE_ZFP: return Field(info.zfp.text3);
    case QXDS_PACKAGE_EFP_NEW: return Field(info.efp_new.text3);
    case QXDS_PACKAGE_EFP_EXPAND: return Field(info.efp_expand.text3);
    default: return {};
    }
}

std::string KernelSpecialText(const qxds_kernel_info& info) {
    return info.package_kind == QXDS_PACKAGE_BIN ? Field(info.bin.text4) : std::string();
}

std::string KernelProductText(const qxds_kernel_info& info) {
    return info.package_kind == QXDS_PACKAGE_BIN ? Field(info.bin.text5) : std::string();
}

wxString PackageDeviceName(const qxds_kernel_info& info) {
    std::string name;
    if (info.package_kind == QXDS_PACKAGE_BIN) name = KernelProductText(info);
    else if (info.package_kind == QXDS_PACKAGE_ZFP) name = KernelHardwareText(info);
    wxString wide = KernelFromAnsi(name);
    return wide.length() <= kMaxDeviceNameChars ? wide : wxString();
}

bool ReadKernelInfo(const wxString& path, qxds_kernel_info* info) {
    std::memset(info, 0, sizeof *info);
    const std::u16string wide = platform::WideToUtf16(path.ToStdWstring());
    uint32_t error = 0;
    return qxds_get_kernel_info(wide.c_str(), info, &error) == 1;
}

int KernelInfoKindForPath(const wxString& path) {
    const wxString extension = wxFileName(path).GetExt().Lower();
    if (extension == wxT("bin") || extension == wxT("bin2") || extension == wxT("bin3")) return kKernelInfoImage;
    if (extension == wxT("pak") || extension == wxT("pk2")) return kKernelInfoPackage;
    return kKernelInfoNone;
}

wxString ShowKernelInfo(const wxString& file, int kind) {
    if (file.empty() || (kind != kKernelInfoPackage && kind != kKernelInfoImage)) return wxString();
    qxds_kernel_info info;
    if (!ReadKernelInfo(file, &info)) return wxString();
    // The lines are formatted as 8-bit text in a bounded buffer, then turned into
    // wide text from the ANSI code page.
    char buffer[1024];
    if (kind == kKernelInfoPackage) {
        std::snprintf(buffer, sizeof buffer, "firmwareVersion: %s\r\n hardwareVersion: %s\r\n decoderVersion: %s\r\n",
                      KernelVersionText(info).c_str(), KernelHardwareText(info).c_str(),
                      KernelDecoderText(info).c_str());
    } else {
        std::snprintf(buffer, sizeof buffer,
                      "version: %s\r\n hardwareName: %s\r\n productInfo: %s\r\n date: %s\r\n specialInfo: %s\r\n",
                      KernelVersionText(info).c_str(), KernelHardwareText(info).c_str(),
                      KernelProductText(info).c_str(), KernelDateText(info).c_str(),
                      KernelSpecialText(info).c_str());
    }
    return KernelFromAnsi(buffer);
}

wxString FirmwareFileFilter() {
    return wxT("(*.bin;*.bin2;*.bin3;*.pak;*.pk2;*.zfp;*.ifp)|*.bin;*.bin2;*.bin3;*.pak;*.pk2;*.zfp;*.ifp|")
           wxT("(*.bin;*.bin2;*.bin3)|*.bin;*.bin2;*.bin3|")
           wxT("(*.pak;*.pk2)|*.pak;*.pk2|")
           wxT("(*.zfp)|*.zfp|")
           wxT("(*.ifp)|*.ifp|")
           wxT("All Files (*.*)|*.*");
}

bool CKernelInfoSelection::Clear() {
    // Forgetting the shown file makes a later return to it read it again, so the
    // panel never stays empty under a selected firmware file.
    m_shownFile.clear();
    if (m_text.empty()) return false;
    m_text.clear();
    return true;
}

bool CKernelInfoSelection::Select(const wxString& path) {
    if (path.empty() || wxFileName::DirExists(path) || wxFileName(path).GetExt().empty()) return Clear();
    if (path == m_shownFile) return false;
    m_shownFile = path;
    ++m_reads;
    wxString text = ShowKernelInfo(path, KernelInfoKindForPath(path));
    if (text == m_text) return false;
    m_text = text;
    return true;
}
