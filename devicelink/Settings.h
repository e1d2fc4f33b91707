#pragma once
// The library settings file: QXDS_INI when set, else QxDataStream.ini beside the library.
#include <cstdint>
#include <string>

namespace devicelink {

std::string LibrarySettingsPath();
std::string LibraryFilePath();
// Section "main", as an integer, or the default.
int ReadLibrarySetting(const char* key, int defaultValue);
// The tty of port n through the port table and the section "ports"; empty when none.
std::string PortDevicePath(uint32_t port);

}  // namespace devicelink
