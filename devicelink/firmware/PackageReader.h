#pragma once
// Readers of the firmware package formats (pak, pk2, bin, zfp, efp New and efp
// Expand) into the kernel-info record. A package is outside input: every offset
// and length is checked against the package size in 64-bit arithmetic and every
// count against the record's arrays before anything is used.
#include "devicelink/include/QxDataStream.h"
#include "devicelink/firmware/PackageSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qxfw {

// The exports' codes under the names the firmware code uses.
enum : uint32_t {
    kOk = QXDS_OK,
    kErrDeviceClosed = QXDS_ERR_CLOSED,
    kErrInvalidArgument = QXDS_ERR_INVALID_ARG,
    kErrPackageRejected = QXDS_ERR_PACKAGE_REJECTED,
    kErrUnknownType = QXDS_ERR_PACKAGE_TYPE,
    kErrNoAnswer = QXDS_ERR_NO_ANSWER,
    kErrLoadFailed = QXDS_ERR_PACKAGE_LOAD,
    kErrProgramFailed = QXDS_ERR_PROGRAMMING,
    kErrNothingSelected = QXDS_ERR_NO_IMAGE,
    kErrCannotOpen = QXDS_ERR_PACKAGE_OPEN,
    kErrDeviceMismatch = QXDS_ERR_NOT_SUITED,
    kErrWrongPackageForDevice = QXDS_ERR_NOT_SUITED_2,
};

enum : uint32_t {
    kKindPak = QXDS_PACKAGE_PAK,
    kKindBin = QXDS_PACKAGE_BIN,
    kKindZfp = QXDS_PACKAGE_ZFP,
    kKindEfpNew = QXDS_PACKAGE_EFP_NEW,
    kKindEfpExpand = QXDS_PACKAGE_EFP_EXPAND,
};
// Types chosen from a file's extension or given with bytes in memory (no efp).
enum : int32_t { kFilePak = QXDS_FILE_PAK, kFileBin = QXDS_FILE_BIN, kFilePk2 = QXDS_FILE_PK2, kFileZfp = QXDS_FILE_ZFP, kFileEfp = 5 };

constexpr uint64_t kLargestPackage = 0x7FF00000u;

// The file type of a path's extension (after the last '.', any case), 0 when unknown.
int32_t FileTypeOfPath(const std::string& path);

// Readers over a source; each zeroes nothing and fills *info only when it accepts.
bool ReadPak(const PackageSource& src, bool pk2, qxds_kernel_info* info);
bool ReadBin(const PackageSource& src, qxds_kernel_info* info);
// zfp, or efp New when efpNew is set; an efp whose magic is not New goes to ReadExpand.
bool ReadZfp(const PackageSource& src, bool efpNew, qxds_kernel_info* info);
bool ReadExpand(const PackageSource& src, qxds_kernel_info* info);

// Reads a package file (UTF-8 path). With data given, a valid package's bytes are
// also loaded; *data stays empty when they cannot be loaded whole.
uint32_t get_kernel_info(const char* path, qxds_kernel_info* info, std::vector<uint8_t>* data);
uint32_t GetKernelInfoFromData(const uint8_t* data, uint32_t length, int32_t fileType,
                               qxds_kernel_info* info);

}  // namespace qxfw
