#pragma once
// A small table of UTF-16 paths shared by every process on the machine: POSIX
// shared memory guarded by a process-shared robust mutex. Each slot carries the
// process id of its owner, so the slots of a process that ended without clearing
// them (a crash, a kill) are dropped by the next operation instead of being kept
// for ever.
//
// The shared-memory name is "/ShareMemory", or the value of the environment
// variable QXDS_SHM_NAME (a name beginning with '/'), read at each operation.
//
// Every operation waits at most kSharedTableWaitMs for the lock: a process that
// stops while it holds the table (stopped in a debugger, hung, or another user's
// process that never lets go) must not stop every other program that enumerates
// or opens a device. Such an operation gives Busy and counts the path as absent.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

constexpr int kSharedTableSlots = 10;
constexpr int kSharedTablePathUnits = 260;  // 259 characters and the terminator

constexpr uint32_t kSharedTableWaitMs = 1000;

// Busy: the lock was not had within kSharedTableWaitMs.
enum class TableResult { Done, NotFound, Full, Failed, Busy };

// Records the path in a free slot owned by this process.
TableResult SharedTableRecord(const std::u16string& path);
// True when some live process holds a slot with exactly this path (case-sensitive).
// `busy`, when given, tells whether the lock was not had (the result is then false).
bool SharedTableContains(const std::u16string& path, int* slot = nullptr, bool* busy = nullptr);
// Frees one slot with this path, this process's own slot first. When the lock is
// not had (busy), this process's slot of the path is freed by its next operation
// that has the lock, before that operation looks at the table.
bool SharedTableRemove(const std::u16string& path, int* slot = nullptr, bool* busy = nullptr);
// Runs `whileHeld` with the table's lock taken, as an operation does; false when the
// lock was not had. Tests stand for a process that stops inside the table with it.
bool SharedTableHold(const std::function<void()>& whileHeld);
// Unmaps this process's view; the next operation maps it again.
void SharedTableRelease();
std::string SharedTableName();

}  // namespace platform
