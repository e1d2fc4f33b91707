#pragma once
// The exchanges of identity queries and loader frames over an open stream.
#include "devicelink/include/QxDataStream.h"

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qxfw {

// Sends one query and returns the payload length, 0 when no valid answer came or
// the payload is longer than capacity (never a truncated text).
uint32_t QueryCommand(qxds_handle* h, char* out, uint32_t capacity, const char* command, uint8_t parameter,
                      bool permanent);
uint32_t QueryCommand7(qxds_handle* h, char* out, uint32_t capacity, const char* command, uint8_t parameter,
                       bool permanent);
// The answer text of a '#' query (six or seven letters), nothing when unanswered.
std::optional<std::string> Query(qxds_handle* h, std::string_view command);

// One loader command: true only when the reply's status is '0'; *status gets the
// status character of every reply that passed its checks.
bool SendCommandFrame(qxds_handle* h, uint32_t timeoutMs, char* status, const char* format, va_list args);
bool SendCommandStatus(qxds_handle* h, uint32_t timeoutMs, char* status, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
bool SendCommand(qxds_handle* h, uint32_t timeoutMs, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Up to attempts times sends '?' and reads one byte; true as soon as it is '!'.
bool ProbeDevice(qxds_handle* h, uint32_t timeoutMs, int32_t attempts);

// Small helpers of the download over the stream.
bool WriteBytes(qxds_handle* h, std::string_view bytes);
// One byte within the time-out, or -1.
int ReadByte(qxds_handle* h, uint32_t timeoutMs);

}  // namespace qxfw
