#include "ServerAddress.h"

#include <cctype>
#include <cstdlib>

#ifndef QXDATA_DEFAULT_BASE_URL
#define QXDATA_DEFAULT_BASE_URL "http://pms.invalid:7001"
#endif

namespace serverdata {

namespace {
constexpr long kDefaultTimeoutMs = 30000;
}

std::string BaseAddress() {
    const char* env = std::getenv("QXDATA_BASE_URL");
    std::string base = (env && *env) ? env : QXDATA_DEFAULT_BASE_URL;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string ActionAddress(std::string_view action) {
    std::string address = BaseAddress();
    address += "/pms/support.do?";
    address += action;
    return address;
}

long RequestTimeoutMs() {
    const char* env = std::getenv("QXDATA_TIMEOUT_MS");
    if (env && *env) {
        char* end = nullptr;
        long ms = std::strtol(env, &end, 10);
        if (end && *end == '\0' && ms > 0) return ms;
    }
    return kDefaultTimeoutMs;
}

std::string AddressScheme(std::string_view address) {
    auto colon = address.find("://");
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (char c : address.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
        scheme += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

}  // namespace serverdata
