#pragma once
// The payloads of discovery datagrams: key=value texts ("key=value;...") and JSON
// objects parsed into key maps, and the announcements of networked devices built
// from them. Values longer than their field are cut to it.
#include "connection/DeviceRecord.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// Keys compared case-sensitively; a key that occurs twice keeps its first value.
// Looked up by a key's text without making a string of it (every datagram looks
// up dozens of keys).
using DiscoveryKeyMap = std::map<std::wstring, std::wstring, std::less<>>;

// Segments split at ';', each at '=' (no '=' gives an empty value, text after a
// second '=' is dropped).
DiscoveryKeyMap ParseKeyValueText(std::wstring_view text);
// One JSON object: numbers as their integer part, strings as they are, arrays and
// objects as their JSON text, true/false/null as empty texts. Not an object: empty.
DiscoveryKeyMap ParseJsonText(std::wstring_view text);

enum class AnnouncementKind { Device, Json, CordlessBase, Group };

// A new record filled from the key map of one announcement.
std::unique_ptr<NetDeviceInfo> ParseAnnouncement(AnnouncementKind kind, const DiscoveryKeyMap& keys);

// The payload of a received datagram as wide text (ANSI code page).
std::wstring DiscoveryPayloadText(const uint8_t* payload, size_t length);
