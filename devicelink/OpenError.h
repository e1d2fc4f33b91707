#pragma once
// Why the calling thread's last open failed: the status code, the finer reason
// (no permission or held by another program, which share code 5), the device node
// and its group, and the sentence that says what fixes it.
#include <cstdint>
#include <string>

#include "devicelink/include/QxDataStream.h"

namespace devicelink {

// The status code an open reports for a system error number.
uint32_t MapOpenError(int sysError);
// The reason behind a system error number (0: none).
uint32_t ReasonOf(int sysError);

// Writes code through err and keeps the failure for qxds_get_last_error; node is
// the device node the open tried ("" when it never reached one). The node's group
// is read here, while the failure is fresh.
void ReportOpenFailure(uint32_t* err, uint32_t code, int sysError, const std::string& node);
// A successful open: err 0 and no failure kept.
void ReportOpenSuccess(uint32_t* err);

const qxds_error_info& LastOpenError();
// The English sentence for a failure; userName goes into the command that adds
// the user to the group ("" gives a placeholder).
std::string OpenErrorText(const qxds_error_info& info, const std::string& userName);
// The name of the user this process runs as, "" when the system has none.
std::string CurrentUserName();

}  // namespace devicelink
