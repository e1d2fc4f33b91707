#pragma once
// The device-script check: the three calls the script editor makes. The check
// compiles the script with an embedded JavaScript engine and never runs it; every
// check has a heap of its own with a memory limit.
#include <cstddef>
#include <string>
#include <vector>

extern "C" {
// Forgets every registered function name. Returns 0.
int Qx_JSUnRegistrationAll(void);
// Registers one function name the device offers: a NUL-terminated byte string in
// the OEM code page of at most 127 bytes (longer ones are cut there). Returns 0.
int Qx_JSRegistrationFunction(const char* name);
// 1 when the script (UTF-8 bytes, no terminator needed) compiles, else 0.
int Qx_JSOK(const char* script, int length);
}

namespace platform {
// The names registered so far, in order.
std::vector<std::string> RegisteredScriptFunctions();
// The most a single check may allocate.
constexpr size_t kScriptCheckMemoryLimit = 32u << 20;
}  // namespace platform
