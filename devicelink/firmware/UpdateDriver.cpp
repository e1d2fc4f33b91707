#include "devicelink/firmware/UpdateDriver.h"

#include "devicelink/firmware/DeviceCheck.h"
#include "devicelink/firmware/Download.h"
#include "devicelink/firmware/FwLog.h"
#include "devicelink/firmware/PackageReader.h"
#include "devicelink/firmware/Tags.h"

#include <cstring>
#include <vector>

namespace qxfw {
namespace {

struct ImageList {
    std::vector<qxds_section_info> a, b;
};

bool Selected(uint32_t mask, uint32_t type) { return type < 32 && (mask & (1u << type)) != 0; }

void Take(std::vector<qxds_section_info>& list, const uint8_t* bytes, const qxds_kernel_section& s) {
    qxds_section_info image;
    image.data = bytes + s.offset;
    image.length = s.length;
    image.type = s.type;
    image.extra = s.extra;
    list.push_back(image);
}

}  // namespace

bool CheckUpdateOptions(const qxds_update_options* o) {
    if (!o) return true;
    if (o->size != sizeof(qxds_update_options) || o->reserved != 0 || o->probe_window_ms > 60000) return false;
    if ((o->flags & ~(QXDS_OPTION_KEEP_RATE | QXDS_OPTION_NO_FORCE_CLOSE)) != 0) return false;
    for (uint32_t w : o->reserved2)
        if (w != 0) return false;
    return true;
}

uint32_t UpdateFromPackageChecked(qxds_handle* h, const char* path, int32_t checkMode, const uint8_t* data,
                                  uint32_t length, int32_t fileType, qxds_update_status* status,
                                  qxds_update_progress* progress, uint32_t partMask,
                                  const qxds_update_options* options) {
    if (status && progress) return kErrInvalidArgument;
    if (partMask == 0) partMask = QXDS_PART_ALL;
    const uint32_t groups = partMask >> 30;
    if (groups != 1 && (partMask & 0x1Eu) == 0) return kErrInvalidArgument;

    qxds_kernel_info info{};
    std::vector<uint8_t> loaded;
    const uint8_t* bytes = data;
    if (path) {
        const uint32_t e = get_kernel_info(path, &info, &loaded);
        if (e != kOk) return e;
        if (loaded.empty()) return kErrLoadFailed;
        bytes = loaded.data();
    } else {
        const uint32_t e = GetKernelInfoFromData(data, length, fileType, &info);
        if (e != kOk) return e;
    }

    ImageList list;
    uint8_t singleRun = 0;
    bool extended = false;
    uint32_t groupBMode = 0;
    switch (info.package_kind) {
    case kKindPak:
        // Boot loaders are never sent from these packages.
        for (uint32_t k = 0; k < info.pak.section_count && k < 3; ++k) {
            const auto& s = info.pak.sections[k];
            if (s.type != 1 && Selected(partMask, s.type)) Take(list.a, bytes, s);
        }
        break;
    case kKindBin:
        for (uint32_t k = 0; k < info.bin.section_count && k < 4; ++k)
            if (Selected(partMask, info.bin.sections[k].type)) Take(list.a, bytes, info.bin.sections[k]);
        singleRun = 1;
        break;
    case kKindZfp:
    case kKindEfpNew: {
        const bool isNew = info.package_kind == kKindEfpNew;
        if (isNew) {
            const auto& n = info.efp_new;
            if (!CheckProductAndCpn(h, FieldText(n.product_name), FieldText(n.cpn)))
                return kErrDeviceMismatch;
            extended = true;
            groupBMode = n.group_b_kind;
        }
        const uint32_t countA = info.zfp.count_a, countB = info.zfp.count_b;
        const qxds_kernel_section* sections = isNew ? info.efp_new.sections : info.zfp.sections;
        for (uint32_t k = 0; k < countA && k < 16; ++k) {
            if (groups == 1 || !Selected(partMask, sections[k].type)) continue;
            Take(list.a, bytes, sections[k]);
            if (!isNew) QXFW_LOG(5, "OFFSET=%X LEN=%X", sections[k].offset, sections[k].length);
        }
        for (uint32_t k = countA; k < countA + countB && k < 16; ++k) {
            if (groups == 2) continue;
            Take(list.b, bytes, sections[k]);
            if (!isNew) QXFW_LOG(5, "OFFSET=%X LEN=%X", sections[k].offset, sections[k].length);
        }
        singleRun = info.zfp.single_run == 1;
        break;
    }
    case kKindEfpExpand: {
        std::vector<ModuleRecord> base, handheld;
        if (!CheckModules(h, info, base, handheld)) return kErrDeviceMismatch;
        const auto& x = info.efp_expand;
        for (uint32_t k = 0; k < x.entry_count && k < 16; ++k) {
            const qxds_expand_entry& e = x.entries[k];
            uint8_t usedA = 0;
            if (!Selected(partMask, e.type) || !MatchEntry(e, base, handheld, &usedA)) continue;
            qxds_section_info image;
            image.data = bytes + e.offset;
            image.length = e.length;
            image.type = e.type;
            image.extra = e.number;
            image.switch_mode = usedA ? 2 : 1;
            std::memcpy(image.prefix, e.target, sizeof image.prefix);
            image.prefix[sizeof image.prefix - 1] = 0;
            list.a.push_back(image);
        }
        singleRun = x.single_run == 1;
        extended = true;
        // The Expand header keeps no group-B mode; its images are all in group A, so
        // the word at the New form's position only chooses "@Exit" and "@NextDown".
        groupBMode = x.header_word;
        break;
    }
    default: return kErrPackageRejected;
    }

    QXFW_LOG(5, "total blocks:%u+%u", static_cast<unsigned>(list.a.size()), static_cast<unsigned>(list.b.size()));
    if (list.a.empty() && list.b.empty()) {
        QXFW_LOG(2, "No Blokcs to Update.");
        return kErrNothingSelected;
    }
    if (!extended && checkMode == 1) {
        if (uint32_t e = RunCheckMode(h, info)) return e;
    }
    std::vector<qxds_section_info> images = list.a;
    images.insert(images.end(), list.b.begin(), list.b.end());
    const auto countA = static_cast<uint32_t>(list.a.size()), countB = static_cast<uint32_t>(list.b.size());
    if (extended)
        return RunExtendedDownload(h, images.data(), countA, groupBMode, status, progress, singleRun, options, countB);
    return RunDownload(h, images.data(), countA, status, progress, singleRun, options, countB);
}

uint32_t UpdateFromPackage(qxds_handle* h, const char* path, const uint8_t* data, uint32_t length,
                           int32_t fileType, qxds_update_status* status, qxds_update_progress* progress,
                           uint32_t partMask, const qxds_update_options* options) {
    return UpdateFromPackageChecked(h, path, -1, data, length, fileType, status, progress, partMask, options);
}

}  // namespace qxfw
