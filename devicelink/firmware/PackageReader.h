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

// Codes shared with the library's exports.
enum : uint32_t {
    kOk = 0,
    kErrDeviceClosed = 3,
    kErrInvalidArgument = 8,
    kErrPackageRejected = 9,
    kErrUnknownType = 10,
    kErrNoAnswer = 11,
    kErrLoadFailed = 12,
    kErrProgramFailed = 13,
    kErrNothingSelected = 14,
    kErrCannotOpen = 15,
    kErrDeviceMismatch = 17,
    kErrWrongPackageForDevice = 18,
};

// Package kinds as the record stores them.
enum : uint32_t { kKindPak = 1, kKindBin = 2, kKindZfp = 3, kKindEfpNew = 4, kKindEfpExpand = 5 };
// Types chosen from a file's extension or given with bytes in memory.
enum : int32_t { kFilePak = 1, kFileBin = 2, kFilePk2 = 3, kFileZfp = 4, kFileEfp = 5 };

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
