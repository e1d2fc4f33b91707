#pragma once
// Readers of what devices push on their own: key/value item texts with their
// quality grades, binary result packets, log frames and the decoder evaluation's
// JSON. The connection (QXDeviceDataStream) turns them into packets.
#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

#include "connection/AlgorithmTestResult.h"
#include "connection/DecodeResult.h"

constexpr int32_t kValueAbsent = -2;

// True when the bytes are valid UTF-8 as devices send it (2- to 6-byte forms) and
// hold at least one byte above 0x7F.
bool IsValidUtf8Bytes(const uint8_t* bytes, size_t length);
// Device bytes as text: UTF-8 when valid, else the ANSI code page.
std::wstring DeviceBytesToText(const uint8_t* bytes, size_t length);

// First occurrence of key's bytes, -1 when none.
int FindBytes(const uint8_t* bytes, size_t count, const char* key);
// The value of key: one separator byte after the key, up to the next ';' or the
// end, at most 31 bytes. Numbers are decimal (absent: -2); texts are converted
// like received data (absent: empty).
int32_t ReadIntValue(const uint8_t* bytes, size_t count, const char* key);
wxString ReadTextValue(const uint8_t* bytes, size_t count, const char* key);

// Grade blocks: without the block's first key every value is -1 and the result is
// 0; otherwise each value is read (absent ones -2).
int ReadQualityGrades29158(const uint8_t* bytes, size_t count, int32_t grades[14]);
int ReadQualityGrades15415(const uint8_t* bytes, size_t count, int32_t grades[13]);
int ReadQualityGrades15416(const uint8_t* bytes, size_t count, int32_t grades[10]);

// Owner of an own result: the device the connection talks to.
struct ResultOwner {
    wxString serial, mac, ip;
};
// One item of own results (owner from the connection's record).
int ParseBarcodeItem(const uint8_t* item, size_t length, DecodeResult* packet, const ResultOwner& owner);
// One item of group results (owner from the item text).
int ParseGroupItem(const uint8_t* item, size_t length, DecodeResult* packet);

// STX 0x00 length(BE16) kind(';' or '6') body check: true when the check byte
// (0xFF XOR every byte from offset 2 on) matches; *kind gets the kind byte.
bool CheckResultPacket(const uint8_t* bytes, size_t length, uint8_t* kind);

// "Log Lvl", "Log Length" and "Log Data": the level and the log text.
int ParseLogFrame(const uint8_t* payload, size_t length, int32_t* level, wxString* text);

// A new evaluation result from JSON, or null; the caller deletes it.
AlgorithmTestResult* ParseNetworkJsonResult(const uint8_t* bytes, long length);
