#include "devicelink/firmware/LoaderLink.h"

#include "devicelink/Stream.h"
#include "devicelink/firmware/FwLog.h"
#include "devicelink/firmware/LoaderFrames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qxfw {
namespace {

constexpr uint32_t kNextDefault = QXDS_NEXT_TIMEOUT_DEFAULT;

uint32_t QueryImpl(qxds_handle* h, char* out, uint32_t capacity, std::string_view command, uint8_t parameter,
                   bool permanent) {
    if (!h || !out) return 0;
    const Bytes request = BuildQueryFrame(command, parameter, permanent);
    if (!WriteBytes(h, request)) return 0;
    char reply[1024];
    const uint32_t want = std::min<uint32_t>(capacity, sizeof reply);
    uint32_t n = 0;
    // A reply split by a longer pause is read a second time; that read replaces the first.
    for (int attempt = 0; attempt < 2 && n < kQueryReplyMin; ++attempt) {
        std::memset(reply, 0, sizeof reply);
        n = devicelink::ReadCore(h, reinterpret_cast<uint8_t*>(reply), want, 1000, 500,
                                 reinterpret_cast<const uint8_t*>(";\x03"), 2);
    }
    if (n < kQueryReplyMin) return 0;
    const auto payload = ParseQueryReply(std::string_view(reply, n), request);
    if (!payload || payload->size() > capacity) return 0;
    std::memcpy(out, payload->data(), payload->size());
    return static_cast<uint32_t>(payload->size());
}

}  // namespace

bool WriteBytes(qxds_handle* h, std::string_view bytes) {
    return devicelink::LockedWrite(h, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   static_cast<uint32_t>(bytes.size()));
}

int ReadByte(qxds_handle* h, uint32_t timeoutMs) {
    uint8_t b = 0;
    return devicelink::ReadCore(h, &b, 1, timeoutMs, kNextDefault, nullptr, 0) == 1 ? b : -1;
}

uint32_t QueryCommand(qxds_handle* h, char* out, uint32_t capacity, const char* command, uint8_t parameter,
                      bool permanent) {
    if (!command) return 0;
    return QueryImpl(h, out, capacity, std::string_view(command, strnlen(command, 6)), parameter, permanent);
}

uint32_t QueryCommand7(qxds_handle* h, char* out, uint32_t capacity, const char* command, uint8_t parameter,
                       bool permanent) {
    if (!command) return 0;
    return QueryImpl(h, out, capacity, std::string_view(command, strnlen(command, 7)), parameter, permanent);
}

std::optional<std::string> Query(qxds_handle* h, std::string_view command) {
    char answer[1024] = {};
    const uint32_t n = QueryImpl(h, answer, 1023, command, 0, false);
    if (n == 0) return std::nullopt;
    return std::string(answer, n);
}

bool SendCommandFrame(qxds_handle* h, uint32_t timeoutMs, char* status, const char* format, va_list args) {
    char text[kMaxCommandText + 1];
    const int length = std::vsnprintf(text, sizeof text, format, args);
    if (length < 1 || static_cast<uint32_t>(length) > kMaxCommandText) return false;
    const auto frame = BuildCommandFrame(std::string_view(text, static_cast<size_t>(length)));
    if (!frame || !WriteBytes(h, *frame)) return false;

    char reply[4 + kMaxReplyText + 4];
    if (devicelink::ReadCore(h, reinterpret_cast<uint8_t*>(reply), 4, timeoutMs, kNextDefault, nullptr, 0) == 4) {
        if (const auto textLength = CommandReplyTextLength(std::string_view(reply, 4))) {
            const uint32_t rest = *textLength + 4;
            if (devicelink::ReadCore(h, reinterpret_cast<uint8_t*>(reply + 4), rest, 500, 100, nullptr, 0) == rest) {
                if (const auto c = CommandReplyStatus(std::string_view(reply, rest + 4))) {
                    if (status) *status = *c;
                    return *c == '0';
                }
            }
        }
    }
    // A device that keeps talking holds the discard no longer than the exchange's own
    // time-out, so that a failed exchange ends in bounded time too.
    devicelink::DiscardUnwantedData(h, 20, std::max<uint32_t>(20, timeoutMs));
    return false;
}

bool SendCommandStatus(qxds_handle* h, uint32_t timeoutMs, char* status, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool ok = SendCommandFrame(h, timeoutMs, status, format, args);
    va_end(args);
    return ok;
}

bool SendCommand(qxds_handle* h, uint32_t timeoutMs, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char status = 0;
    const bool ok = SendCommandFrame(h, timeoutMs, &status, format, args);
    va_end(args);
    return ok;
}

bool ProbeDevice(qxds_handle* h, uint32_t timeoutMs, int32_t attempts) {
    for (int32_t i = 0; i < attempts; ++i) {
        if (!WriteBytes(h, "?")) {
            QXFW_LOG(2, "%s %s", "ds.write", "error");
            continue;
        }
        const int b = ReadByte(h, timeoutMs);
        if (b == kInKernel) return true;
        QXFW_LOG(2, "%s %s", b < 0 ? "ds.read_excatly" : "expect:!", "error");
    }
    return false;
}

}  // namespace qxfw
