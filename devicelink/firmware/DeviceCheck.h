#pragma once
// Identity checks that make sure the attached device is the one a package is for.
#include "devicelink/firmware/ModuleRecords.h"

#include <string_view>
#include <vector>

namespace qxfw {

bool checkConnect(qxds_handle* h);
bool QueryCpn(qxds_handle* h);
// The "PRNQRY" answer equals the text (same length, same bytes); an unanswered
// query matches only an empty text.
bool MatchProductName(qxds_handle* h, std::string_view text);
bool CheckProductAndCpn(qxds_handle* h, std::string_view product, std::string_view cpn);
bool CheckModules(qxds_handle* h, const qxds_kernel_info& info, std::vector<ModuleRecord>& base,
                  std::vector<ModuleRecord>& handheld);
// Check mode of the checked update driver: 0 to go on, else the error code.
uint32_t RunCheckMode(qxds_handle* h, const qxds_kernel_info& info);

}  // namespace qxfw
