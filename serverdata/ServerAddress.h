#pragma once
// Where the project-management server is and how long a request may wait.
#include <string>
#include <string_view>

namespace serverdata {

// The base address: the environment variable QXDATA_BASE_URL when set, else the
// address the library was built with; without a trailing '/'.
std::string BaseAddress();

// Base address, "/pms/support.do?" and the action name.
std::string ActionAddress(std::string_view action);

// Milliseconds a connection attempt, or a transfer without progress, may take
// before the request ends as timed out: QXDATA_TIMEOUT_MS when set, else 30 s.
long RequestTimeoutMs();

// The scheme of an address in lower case ("http"), empty when it has none.
std::string AddressScheme(std::string_view address);

}  // namespace serverdata
