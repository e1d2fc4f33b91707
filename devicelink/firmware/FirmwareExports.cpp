// The firmware exports of QxDataStream.
#include "devicelink/Stream.h"
#include "devicelink/firmware/Download.h"
#include "devicelink/firmware/FwLog.h"
#include "devicelink/firmware/PackageReader.h"
#include "devicelink/firmware/UpdateDriver.h"
#include "platform/CodePage.h"

#include <optional>
#include <string>

namespace {

// Package paths come as UTF-16; the file system takes UTF-8.
std::optional<std::string> PathFromUtf16(const char16_t* path) {
    if (!path) return std::nullopt;
    return platform::Utf16ToUtf8(path);
}

int Finish(uint32_t code, uint32_t* err) {
    if (err) *err = code;
    return code == qxfw::kOk ? 1 : 0;
}

// Options are checked before anything else; a failed check touches no device.
bool OptionsRejected(const qxds_update_options* options, uint32_t* err) {
    if (qxfw::CheckUpdateOptions(options)) return false;
    if (err) {
        *err = qxfw::kErrInvalidArgument;
        QXFW_LOG(2, "%s=%i", "error", static_cast<int>(qxfw::kErrInvalidArgument));
    }
    return true;
}

uint32_t UpdateFile(qxds_handle* h, const char16_t* path16, int32_t checkMode, uint32_t partMask,
                    qxds_update_status* status, qxds_update_progress* progress, const qxds_update_options* options) {
    const auto path = PathFromUtf16(path16);
    if (!path) return qxfw::kErrInvalidArgument;
    return qxfw::UpdateFromPackageChecked(h, path->c_str(), checkMode, nullptr, 0, 0, status, progress, partMask,
                                          options);
}

}  // namespace

extern "C" {

QXDS_API int qxds_get_kernel_info(const char16_t* path16, qxds_kernel_info* info, uint32_t* err) {
    const auto path = PathFromUtf16(path16);
    return Finish(path ? qxfw::get_kernel_info(path->c_str(), info, nullptr) : qxfw::kErrInvalidArgument, err);
}

QXDS_API int qxds_get_kernel_data_info(const void* bytes, uint32_t length, int32_t fileType, qxds_kernel_info* info,
                                       uint32_t* err) {
    return Finish(qxfw::GetKernelInfoFromData(static_cast<const uint8_t*>(bytes), length, fileType, info), err);
}

QXDS_API int qxds_update_firmware_file(qxds_handle* h, const char16_t* path, uint32_t partMask,
                                       qxds_update_status* status, const qxds_update_options* options, uint32_t* err) {
    if (OptionsRejected(options, err)) return 0;
    const uint32_t code = UpdateFile(h, path, -1, partMask, status, nullptr, options);
    if (code != qxfw::kOk) QXFW_LOG(2, "%s=%i", "error", static_cast<int>(code));
    return Finish(code, err);
}

QXDS_API int qxds_update_firmware_file_1(qxds_handle* h, const char16_t* path, int32_t checkMode, uint32_t partMask,
                                         qxds_update_status* status, const qxds_update_options* options,
                                         uint32_t* err) {
    if (OptionsRejected(options, err)) return 0;
    const uint32_t code = UpdateFile(h, path, checkMode, partMask, status, nullptr, options);
    if (code != qxfw::kOk) QXFW_LOG(2, "%s=%i", "error", static_cast<int>(code));
    return Finish(code, err);
}

QXDS_API int qxds_update_firmware_data(qxds_handle* h, const void* bytes, uint32_t length, int32_t fileType,
                                       uint32_t partMask, qxds_update_status* status,
                                       const qxds_update_options* options, uint32_t* err) {
    if (OptionsRejected(options, err)) return 0;
    return Finish(qxfw::UpdateFromPackage(h, nullptr, static_cast<const uint8_t*>(bytes), length, fileType, status,
                                          nullptr, partMask, options),
                  err);
}

QXDS_API int qxds_update_kernel(qxds_handle* h, const void* image, uint32_t length, qxds_update_progress* progress,
                                uint32_t* err) {
    qxfw::qxds_section_info section;
    section.data = static_cast<const uint8_t*>(image);
    section.length = length;
    section.type = 2;
    return Finish(qxfw::RunDownload(h, &section, 1, nullptr, progress, 0, nullptr, 0), err);
}

QXDS_API int qxds_update_kernel_file(qxds_handle* h, const char16_t* path, qxds_update_progress* progress,
                                     uint32_t* err) {
    const uint32_t code = UpdateFile(h, path, -1, 4, nullptr, progress, nullptr);
    if (code != qxfw::kOk) QXFW_LOG(2, "Error Update");
    return Finish(code, err);
}

}  // extern "C"
