#include "devicelink/firmware/PackageReader.h"

#include "devicelink/firmware/Crc32.h"
#include "devicelink/firmware/FwLog.h"
#include "devicelink/firmware/Tags.h"

#include <algorithm>
#include <cstring>

namespace qxfw {
namespace {

uint32_t U32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Copies a text field of the package into a record field: it stops at the field's
// end, at a zero byte or after maxChars, and always leaves the record field terminated.
void CopyText(char* dst, size_t dstSize, const uint8_t* src, size_t srcSize, size_t maxChars = SIZE_MAX) {
    const size_t limit = std::min({srcSize, dstSize - 1, maxChars});
    size_t n = 0;
    while (n < limit && src[n] != 0) ++n;
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, dstSize - n);
}
template <size_t N>
void CopyText(char (&dst)[N], const uint8_t* src, size_t srcSize, size_t maxChars = SIZE_MAX) {
    CopyText(dst, N, src, srcSize, maxChars);
}

uint32_t TypeOfTag(const uint8_t* tag) { return qxfw::TypeOfTag({reinterpret_cast<const char*>(tag), 4}); }

bool IsExpansionTag(const uint8_t* tag) { return std::memcmp(tag, "exfl", 4) == 0; }

bool MagicIs(const uint8_t* field, const char* magic) {
    uint8_t expected[32] = {};
    std::memcpy(expected, magic, std::strlen(magic));
    return std::memcmp(field, expected, 32) == 0;
}

// A section that must lie wholly inside the package.
bool Inside(const PackageSource& src, uint32_t offset, uint32_t length) { return src.Contains(offset, length); }

void SetKernel(qxds_kernel_info* info, uint32_t type, uint32_t offset, uint32_t length) {
    if (type != 2) return;
    info->kernel_offset = offset;
    info->kernel_length = length;
}

}  // namespace

int32_t FileTypeOfPath(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return 0;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == "pak") return kFilePak;
    if (ext == "pk2") return kFilePk2;
    if (ext == "zfp") return kFileZfp;
    if (ext == "efp") return kFileEfp;
    if (ext.rfind("bin", 0) == 0) return kFileBin;
    return 0;
}

bool ReadPak(const PackageSource& src, bool pk2, qxds_kernel_info* info) {
    const uint32_t headerSize = pk2 ? 2260 : 2268;
    const uint64_t size = src.Size();
    if (size <= headerSize) return false;
    std::vector<uint8_t> h(headerSize);
    if (!src.Read(0, h.data(), headerSize)) return false;

    // CheckPakHeader / CheckPk2Header
    if (U32(&h[0]) != (pk2 ? 0xABCDEF89u : 0x89ABCDEFu)) return false;
    if (U32(&h[4]) != size) return false;
    struct Section { uint32_t present, length, offset; } s[3];
    if (pk2) {
        s[0] = {1, U32(&h[16]), U32(&h[20])};
        s[1] = {1, U32(&h[92]), U32(&h[96])};
        s[2] = {1, U32(&h[200]), U32(&h[204])};
        for (const auto& e : s)
            if (!Inside(src, e.offset, e.length)) return false;
    } else {
        s[0] = {U32(&h[12]), U32(&h[16]), U32(&h[20])};
        s[1] = {U32(&h[92]), U32(&h[96]), U32(&h[100])};
        s[2] = {U32(&h[204]), U32(&h[212]), U32(&h[216])};
        for (auto& e : s) {
            if (e.present == 0) {
                e.length = 0;
                continue;
            }
            if (e.length == 0 || !Inside(src, e.offset, e.length)) return false;
        }
    }
    uint32_t crc = Crc32(&h[12], headerSize - 12, 0);
    if (!src.Crc(headerSize, size, crc) || crc != U32(&h[8])) return false;

    // FillInfoFromPak / FillInfoFromPk2: texts are cut at 30 characters.
    const size_t textA = pk2 ? 104 : 108;
    info->package_kind = kKindPak;
    info->kernel_offset = s[1].offset;
    info->kernel_length = s[1].length;
    CopyText(info->name, &h[textA], 32, 30);
    CopyText(info->pak.text2, &h[textA + 32], 32, 30);
    CopyText(info->pak.text3, &h[textA + 64], 32, 30);
    info->pak.file_size = static_cast<uint32_t>(size);
    info->pak.section_count = 0;
    for (uint32_t t = 0; t < 3; ++t) {
        if (s[t].length == 0) continue;
        auto& out = info->pak.sections[info->pak.section_count++];
        out = {t + 1, s[t].offset, s[t].length, 0};
    }
    return true;
}

bool ReadBin(const PackageSource& src, qxds_kernel_info* info) {
    constexpr uint32_t kTrailer = 588;
    const uint64_t size = src.Size();
    if (size < kTrailer) return false;
    uint8_t t[kTrailer];
    if (!src.Read(size - kTrailer, t, kTrailer)) return false;
    if (std::memcmp(t, "uVEX", 4) != 0) return false;
    // Images lie before the trailer, whichever way the package was read.
    const uint64_t imagePart = size - kTrailer;

    qxds_kernel_section sections[4] = {};
    uint32_t counted = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        const uint8_t* e = t + 220 + 76 * k;
        const uint32_t offset = U32(e), length = U32(e + 4);
        if (length == 0) break;
        if (uint64_t{offset} + length > imagePart) return false;
        const uint32_t type = TypeOfTag(e + 8);
        if (type == 0 || e[13] != 0) continue;
        sections[counted++] = {type, offset, length, U32(e + 40)};
    }
    uint32_t crc = 0;
    if (!src.Crc(0, imagePart, crc)) return false;
    const uint32_t stored = U32(t + 8);
    std::memset(t + 8, 0, 4);
    crc = Crc32(t, kTrailer, crc);
    if (crc != stored) return false;

    info->package_kind = kKindBin;
    CopyText(info->name, t + 20, 32);
    CopyText(info->bin.text2, t + 52, 24);
    CopyText(info->bin.text3, t + 76, 16);
    CopyText(info->bin.text4, t + 92, 24);
    CopyText(info->bin.text5, t + 116, 104);
    info->bin.image_size = static_cast<uint32_t>(imagePart);
    info->bin.section_count = counted;
    for (uint32_t i = 0; i < counted; ++i) {
        info->bin.sections[i] = sections[i];
        SetKernel(info, sections[i].type, sections[i].offset, sections[i].length);
    }
    return true;
}

bool ReadZfp(const PackageSource& src, bool efpNew, qxds_kernel_info* info) {
    constexpr uint32_t kHeader = 1024;
    uint8_t h[kHeader];
    if (src.Size() < kHeader || !src.Read(0, h, kHeader)) return false;
    if (!MagicIs(h, efpNew ? "ZEPHNewFirmwarePackage" : "ZEPHFirmwarePackage"))
        return efpNew ? ReadExpand(src, info) : false;

    const uint32_t countA = U32(h + 248), countB = U32(h + 252);
    const uint64_t total = uint64_t{countA} + countB;
    if (total < 1 || total > 16) return false;
    const uint32_t groupBKind = U32(h + 192);
    const bool groupBExpansion = !efpNew || groupBKind == 2;

    qxds_kernel_section sections[16] = {};
    uint64_t end = 0;
    for (uint32_t k = 0; k < total; ++k) {
        const uint8_t* e = h + 256 + 48 * k;
        const uint32_t offset = U32(e), length = U32(e + 4);
        if (length == 0 || !Inside(src, offset, length)) return false;
        end = std::max(end, uint64_t{offset} + length);
        uint32_t type = 0;
        if (k >= countA && groupBExpansion)
            type = IsExpansionTag(e + 8) ? 3 : 0;
        else
            type = TypeOfTag(e + 8);
        if (efpNew)
            QXFW_LOG(5, "type=%x %c%c%c%c", type, e[8], e[9], e[10], e[11]);
        if (type == 0) return false;
        sections[k] = {type, offset, length, U32(e + 12)};
    }
    if (end < kHeader) return false;
    // The CRC covers the header and every byte up to the end of the last image, so
    // the same package gives the same verdict from a file and from memory.
    const uint32_t stored = U32(h + 32);
    std::memset(h + 32, 0, 4);
    uint32_t crc = Crc32(h, kHeader, 0);
    if (!src.Crc(kHeader, end, crc) || crc != stored) return false;
    std::memcpy(h + 32, &stored, 4);

    info->package_kind = efpNew ? kKindEfpNew : kKindZfp;
    CopyText(info->name, h + 96, 32);
    // The zfp and efp New bodies share their first fields.
    CopyText(info->zfp.text2, h + 64, 32);
    CopyText(info->zfp.text3, h + 48, 16);
    info->zfp.single_run = U32(h + 44);
    info->zfp.count_a = countA;
    info->zfp.count_b = countB;
    qxds_kernel_section* out = info->zfp.sections;
    if (efpNew) {
        CopyText(info->efp_new.product_name, h + 212, 36);
        CopyText(info->efp_new.cpn, h + 160, 32);
        info->efp_new.group_b_kind = groupBKind;
        out = info->efp_new.sections;
    }
    for (uint32_t k = 0; k < total; ++k) {
        out[k] = sections[k];
        SetKernel(info, sections[k].type, sections[k].offset, sections[k].length);
    }
    return true;
}

bool ReadExpand(const PackageSource& src, qxds_kernel_info* info) {
    constexpr uint32_t kHeader = 324, kRecord = 412;
    uint8_t h[kHeader];
    if (src.Size() < kHeader + kRecord || !src.Read(0, h, kHeader)) return false;
    if (!MagicIs(h, "ZEPHExpandFirmwarePackage")) return false;
    const uint32_t count = U32(h + 320);
    const uint64_t tableEnd = kHeader + uint64_t{kRecord} * count;
    if (tableEnd > src.Size()) return false;

    uint8_t r[kRecord];
    uint64_t end = 0;
    for (uint32_t k = 0; k < count; ++k) {
        if (!src.Read(kHeader + uint64_t{kRecord} * k, r, kRecord)) return false;
        const uint32_t offset = U32(r), length = U32(r + 4);
        if (length == 0 || !Inside(src, offset, length)) return false;
        end = std::max(end, uint64_t{offset} + length);
    }
    const uint32_t stored = U32(h + 32);
    std::memset(h + 32, 0, 4);
    uint32_t crc = Crc32(h, kHeader, 0);
    if (!src.Crc(kHeader, tableEnd, crc)) return false;
    if (end > tableEnd && !src.Crc(tableEnd, end, crc)) return false;
    if (crc != stored) return false;

    auto& x = info->efp_expand;
    info->package_kind = kKindEfpExpand;
    CopyText(info->name, h + 96, 64);
    CopyText(x.text2, h + 64, 32);
    CopyText(x.text3, h + 48, 16);
    x.single_run = U32(h + 44);
    CopyText(x.product_name, h + 212, 44);
    CopyText(x.text4, h + 160, 32);
    x.header_word = U32(h + 192);
    CopyText(x.min_version, h + 256, 32);
    CopyText(x.max_version, h + 288, 32);
    x.entry_count = 0;
    for (uint32_t k = 0; k < count; ++k) {
        if (!src.Read(kHeader + uint64_t{kRecord} * k, r, kRecord)) return false;
        if (U32(r + 272) != 0 || (r[279] != '1' && r[279] != '3')) continue;
        // Image name: target prefix, 4-character tag, optionally ':' and a number.
        char name[33] = {};
        CopyText(name, sizeof name, r + 8, 32);
        uint32_t number = 0;
        if (char* colon = std::strchr(name, ':')) {
            *colon = 0;
            for (const char* d = colon + 1; *d >= '0' && *d <= '9'; ++d) number = number * 10 + static_cast<uint32_t>(*d - '0');
        }
        const size_t nameLength = std::strlen(name);
        if (nameLength < 4) return false;
        // The record holds 16 entries; a package with more cannot be described whole.
        if (x.entry_count >= 16) return false;
        qxds_expand_entry& e = x.entries[x.entry_count++];
        e.type = qxfw::TypeOfTag({name + nameLength - 4, 4});
        e.offset = U32(r);
        e.length = U32(r + 4);
        e.number = number;
        CopyText(e.target, reinterpret_cast<const uint8_t*>(name), nameLength - 4);
        CopyText(e.text, r + 40, 88);
        CopyText(e.module, r + 128, 144);
        e.record_class = U32(r + 276);
        e.word = U32(r + 280);
        CopyText(e.min_first_version, r + 348, 32);
        CopyText(e.min_module_version, r + 380, 32);
        SetKernel(info, e.type, e.offset, e.length);
    }
    return x.entry_count >= 1;
}

namespace {

bool RunReader(const PackageSource& src, int32_t fileType, qxds_kernel_info* info) {
    switch (fileType) {
    case kFilePak: return ReadPak(src, false, info);
    case kFilePk2: return ReadPak(src, true, info);
    case kFileBin: return ReadBin(src, info);
    case kFileZfp: return ReadZfp(src, false, info);
    case kFileEfp: return ReadZfp(src, true, info);
    default: return false;
    }
}

}  // namespace

uint32_t get_kernel_info(const char* path, qxds_kernel_info* info, std::vector<uint8_t>* data) {
    if (data) data->clear();
    if (!path || !info) return kErrInvalidArgument;
    std::memset(info, 0, sizeof *info);
    const int32_t fileType = FileTypeOfPath(path);
    if (fileType == 0) return kErrUnknownType;
    const FileSource src(path);
    if (!src.IsOpen()) return kErrCannotOpen;
    if (src.Size() == 0 || src.Size() > kLargestPackage) return kErrPackageRejected;
    if (!RunReader(src, fileType, info)) {
        std::memset(info, 0, sizeof *info);  // nothing of a rejected package is left to use
        return kErrPackageRejected;
    }
    if (data) {
        try {
            data->resize(src.Size());
        } catch (const std::bad_alloc&) {
            data->clear();
            return kOk;
        }
        if (!src.Read(0, data->data(), static_cast<uint32_t>(src.Size()))) {
            data->clear();
            data->shrink_to_fit();
        }
    }
    return kOk;
}

uint32_t GetKernelInfoFromData(const uint8_t* data, uint32_t length, int32_t fileType, qxds_kernel_info* info) {
    if (!data || !info || length == 0) return kErrInvalidArgument;
    std::memset(info, 0, sizeof *info);
    if (fileType < kFilePak || fileType > kFileZfp) return kErrUnknownType;
    const MemorySource src(data, length);
    if (RunReader(src, fileType, info)) return kOk;
    std::memset(info, 0, sizeof *info);
    return kErrPackageRejected;
}

}  // namespace qxfw
