#pragma once
// A small table of UTF-16 paths shared by every process on the machine: POSIX
// shared memory guarded by a process-shared robust mutex. Each slot carries the
// process id of its owner, so the slots of a process that ended without clearing
// them (a crash, a kill) are dropped by the next operation instead of being kept
// for ever.
//
// The shared-memory name is "/ShareMemory", or the value of the environment
// variable QXDS_SHM_NAME (a name beginning with '/'), read at each operation.
#include <cstdint>
#include <string>

namespace platform {

constexpr int kSharedTableSlots = 10;
constexpr int kSharedTablePathUnits = 260;  // 259 characters and the terminator

enum class TableResult { Done, NotFound, Full, Failed };

// Records the path in a free slot owned by this process.
TableResult SharedTableRecord(const std::u16string& path);
// True when some live process holds a slot with exactly this path (case-sensitive).
bool SharedTableContains(const std::u16string& path, int* slot = nullptr);
// Frees one slot with this path, this process's own slot first.
bool SharedTableRemove(const std::u16string& path, int* slot = nullptr);
// Unmaps this process's view; the next operation maps it again.
void SharedTableRelease();
std::string SharedTableName();

}  // namespace platform
