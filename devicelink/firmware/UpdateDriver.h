#pragma once
// The update driver behind the firmware exports: reads the package, checks the
// device where the package asks for it, picks the images the part mask selects
// and hands them to the download run.
#include "devicelink/include/QxDataStream.h"

#include <cstdint>

namespace qxfw {

bool CheckUpdateOptions(const qxds_update_options* options);

// path (UTF-8) or null for a package in memory. checkMode 1 runs the identity check
// before pak, pk2, bin and zfp packages; UpdateFromPackage never does.
uint32_t UpdateFromPackageChecked(qxds_handle* h, const char* path, int32_t checkMode, const uint8_t* data,
                                  uint32_t length, int32_t fileType, qxds_update_status* status,
                                  qxds_update_progress* progress, uint32_t partMask,
                                  const qxds_update_options* options);
uint32_t UpdateFromPackage(qxds_handle* h, const char* path, const uint8_t* data, uint32_t length,
                           int32_t fileType, qxds_update_status* status, qxds_update_progress* progress,
                           uint32_t partMask, const qxds_update_options* options);

}  // namespace qxfw
