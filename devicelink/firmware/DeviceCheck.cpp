/*
 * Asks the attached device who it is with short text queries and compares the answers with what a
 * package expects. CheckModules also collects the module records and holds the first of them to
 * the package's version range. RunCheckMode turns the product name check into an error code and
 * uses checkConnect to tell a wrong device from a silent one.
 */
#include "devicelink/firmware/DeviceCheck.h"

#include "devicelink/firmware/FwLog.h"
#include "devicelink/firmware/LoaderLink.h"
#include "devicelink/firmware/PackageReader.h"
#include "devicelink/firmware/Tags.h"

#include <cstring>

namespace qxfw {
namespace {

// An unanswered query counts as a match when the expected text is empty.
bool AnswerEquals(const std::optional<std::string>& answer, std::string_view text) {
    return answer ? *answer == text : text.empty();
}

}  // namespace

bool checkConnect(qxds_handle* h) {
    const auto answer = Query(h, "INTERF*");
    if (answer)
        QXFW_LOG(5, "%s", answer->c_str());
    else
        QXFW_LOG(4, "%s %s", "checkConnect", "error");
    return answer.has_value();
}

bool QueryCpn(qxds_handle* h) { return Query(h, "CPNQRY").has_value(); }

// Needs a real answer: unlike AnswerEquals, silence fails here even for an empty text.
bool MatchProductName(qxds_handle* h, std::string_view text) {
    const auto answer = Query(h, "PRNQRY");
    return answer && *answer == text;
}

bool CheckProductAndCpn(qxds_handle* h, std::string_view product, std::string_view cpn) {
    return AnswerEquals(Query(h, "PRNQRY"), product) && AnswerEquals(Query(h, "CPNQRY"), cpn);
}

bool CheckModules(qxds_handle* h, const qxds_kernel_info& info, std::vector<ModuleRecord>& base,
                  std::vector<ModuleRecord>& handheld) {
    base.clear();
    handheld.clear();
    const auto& x = info.efp_expand;
    if (!AnswerEquals(Query(h, "PRNQRY"), FieldText(x.product_name))) return false;
    // With an answer here, BPIQRY is mandatory and HPIQRY optional; without one, HPIQRY is
    // mandatory.
    if (Query(h, "BASQSY")) {
        const auto bpi = Query(h, "BPIQRY");
        if (!bpi) return false;
        base = ParseModuleRecords(*bpi);
        if (const auto hpi = Query(h, "HPIQRY")) handheld = ParseModuleRecords(*hpi);
    } else {
        const auto hpi = Query(h, "HPIQRY");
        if (!hpi) return false;
        handheld = ParseModuleRecords(*hpi);
    }
    // One record is version-checked: the first handheld one, or the first base one if there is
    // none.
    const ModuleRecord* first = !handheld.empty() ? &handheld.front() : !base.empty() ? &base.front() : nullptr;
    if (!first) return true;
    const std::string_view minVersion = FieldText(x.min_version);
    const std::string_view maxVersion = FieldText(x.max_version);
    // Both bounds are inclusive, and an empty bound is not checked.
    if (!minVersion.empty() && CompareVersion(first->version, minVersion) < 0) return false;
    if (!maxVersion.empty() && CompareVersion(first->version, maxVersion) > 0) return false;
    return true;
}

uint32_t RunCheckMode(qxds_handle* h, const qxds_kernel_info& info) {
    const bool pak = info.package_kind == kKindPak;
    if (ProbeDevice(h, 500, 1)) {
        if (QueryCpn(h)) return kErrDeviceMismatch;
        // A pak or pk2 is matched with an empty text, which no answer equals.
        const std::string_view name = pak ? std::string_view{} : FieldText(info.name);
        if (!MatchProductName(h, name)) return checkConnect(h) ? kErrWrongPackageForDevice : kErrNoAnswer;
    }
    return pak ? kErrWrongPackageForDevice : kOk;
}

}  // namespace qxfw
