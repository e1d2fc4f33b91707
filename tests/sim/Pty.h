#pragma once
// A pseudo-terminal in raw mode, as the simulated devices and loader tests use it.
#include <string>

namespace sim {

// Opens a pair; on success master, slave and the slave's path are set. The slave
// side is raw (no echo, no line editing, 8 bits).
bool OpenRawPty(int& master, int& slave, std::string& name, std::string* error = nullptr);

}  // namespace sim
