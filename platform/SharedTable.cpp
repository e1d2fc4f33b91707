#include "SharedTable.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Tick.h"

namespace platform {

namespace {

constexpr uint32_t kMagic = 0x51585354;  // layout version of the table

struct Slot {
    int32_t owner;  // process id, 0 when free
    char16_t path[kSharedTablePathUnits];
};

struct Table {
    std::atomic<uint32_t> ready;
    uint32_t magic;
    pthread_mutex_t mutex;
    Slot slots[kSharedTableSlots];
};

std::mutex g_lock;  // guards this process's view and its removals still to do
Table* g_view = nullptr;
std::string g_viewName;
// Paths whose removal met the lock held by another process: this process's slots
// of them are freed by its next operation that has the lock.
std::vector<std::u16string> g_pendingRemovals;

bool OwnerAlive(int32_t pid) {
    if (pid <= 0) return false;
    if (pid == getpid()) return true;
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

Table* MapTable(const std::string& name) {
    int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    bool creator = fd >= 0;
    if (!creator) {
        if (errno != EEXIST) return nullptr;
        fd = ::shm_open(name.c_str(), O_RDWR, 0);
        if (fd < 0) return nullptr;
    } else {
        ::fchmod(fd, 0666);  // every user's processes share the one table
        if (::ftruncate(fd, sizeof(Table)) != 0) {
            ::close(fd);
            ::shm_unlink(name.c_str());
            return nullptr;
        }
    }
    // A creator that has not sized the object yet: wait a moment for it.
    struct stat st {};
    for (int i = 0; i < 200 && ::fstat(fd, &st) == 0 && st.st_size < static_cast<off_t>(sizeof(Table)); ++i)
        SleepMs(5);
    if (st.st_size < static_cast<off_t>(sizeof(Table)) && !creator) {
        ::close(fd);
        return nullptr;
    }
    void* p = ::mmap(nullptr, sizeof(Table), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return nullptr;
    Table* t = static_cast<Table*>(p);
    if (creator) {
        pthread_mutexattr_t a;
        pthread_mutexattr_init(&a);
        pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
        pthread_mutex_init(&t->mutex, &a);
        pthread_mutexattr_destroy(&a);
        t->magic = kMagic;
        t->ready.store(1, std::memory_order_release);
    } else {
        for (int i = 0; i < 200 && t->ready.load(std::memory_order_acquire) != 1; ++i) SleepMs(5);
        if (t->ready.load(std::memory_order_acquire) != 1 || t->magic != kMagic) {
            ::munmap(p, sizeof(Table));
            return nullptr;
        }
    }
    return t;
}

bool SlotEquals(const Slot& s, const std::u16string& path) {
    // Every local user's processes write the table: a slot without its terminator
    // is read no further than its own end.
    return s.path[0] != 0 && path.size() < kSharedTablePathUnits &&
           std::u16string_view(s.path, kSharedTablePathUnits).substr(0, path.size() + 1) ==
               std::u16string_view(path.c_str(), path.size() + 1);
}

// A slot of this process with exactly this path, or null.
Slot* OwnSlot(Table& t, const std::u16string& path) {
    for (auto& s : t.slots)
        if (s.owner == getpid() && SlotEquals(s, path)) return &s;
    return nullptr;
}

enum class Reach { Done, Unreachable, Busy };

// Runs fn on the table under its mutex.
template <typename Fn>
Reach WithTable(Fn fn) {
    std::lock_guard<std::mutex> lock(g_lock);
    std::string name = SharedTableName();
    if (g_view && g_viewName != name) {
        ::munmap(g_view, sizeof(Table));
        g_view = nullptr;
    }
    if (!g_view) {
        g_view = MapTable(name);
        g_viewName = name;
        if (!g_view) return Reach::Unreachable;
    }
    // Bounded, unlike a plain lock: a holder that never lets go would otherwise stop
    // every enumeration and USB open on the machine. The caller goes on as if the
    // path were not in the table. The wait is on the wall clock (the timed lock the
    // thread checker knows): a clock step only lengthens or shortens this one wait.
    timespec until{};
    ::clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += kSharedTableWaitMs / 1000;
    until.tv_nsec += static_cast<long>(kSharedTableWaitMs % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        ++until.tv_sec;
        until.tv_nsec -= 1000000000L;
    }
    int r = pthread_mutex_timedlock(&g_view->mutex, &until);
    if (r == EOWNERDEAD) pthread_mutex_consistent(&g_view->mutex);  // a holder died: go on
    else if (r == ETIMEDOUT) return Reach::Busy;
    else if (r != 0) return Reach::Unreachable;
    // Drop the slots of processes that are gone.
    for (auto& s : g_view->slots)
        if (s.path[0] != 0 && !OwnerAlive(s.owner)) std::memset(&s, 0, sizeof s);
    for (const std::u16string& path : g_pendingRemovals)
        if (Slot* own = OwnSlot(*g_view, path)) std::memset(own, 0, sizeof *own);
    g_pendingRemovals.clear();
    fn(*g_view);
    pthread_mutex_unlock(&g_view->mutex);
    return Reach::Done;
}

}  // namespace

std::string SharedTableName() {
    const char* env = std::getenv("QXDS_SHM_NAME");
    if (env && env[0] == '/' && std::strchr(env + 1, '/') == nullptr) return env;
    return "/ShareMemory";
}

TableResult SharedTableRecord(const std::u16string& path) {
    if (path.empty() || path.size() >= kSharedTablePathUnits) return TableResult::Failed;
    TableResult result = TableResult::Full;
    const Reach reach = WithTable([&](Table& t) {
        for (auto& s : t.slots) {
            if (s.path[0] != 0) continue;
            s.owner = getpid();
            std::memcpy(s.path, path.c_str(), (path.size() + 1) * sizeof(char16_t));
            result = TableResult::Done;
            return;
        }
    });
    if (reach == Reach::Busy) return TableResult::Busy;
    return reach == Reach::Done ? result : TableResult::Failed;
}

bool SharedTableContains(const std::u16string& path, int* slot, bool* busy) {
    if (busy) *busy = false;
    if (path.empty()) return false;
    bool found = false;
    const Reach reach = WithTable([&](Table& t) {
        for (int i = 0; i < kSharedTableSlots; ++i) {
            if (!SlotEquals(t.slots[i], path)) continue;
            found = true;
            if (slot) *slot = i;
            return;
        }
    });
    if (busy) *busy = reach == Reach::Busy;
    return found;
}

bool SharedTableRemove(const std::u16string& path, int* slot, bool* busy) {
    if (busy) *busy = false;
    if (path.empty()) return false;
    bool found = false;
    const Reach reach = WithTable([&](Table& t) {
        int chosen = -1;
        for (int i = 0; i < kSharedTableSlots; ++i) {
            if (!SlotEquals(t.slots[i], path)) continue;
            if (chosen < 0 || t.slots[i].owner == getpid()) chosen = i;
            if (t.slots[i].owner == getpid()) break;
        }
        if (chosen < 0) return;
        std::memset(&t.slots[chosen], 0, sizeof(Slot));
        found = true;
        if (slot) *slot = chosen;
    });
    if (busy) *busy = reach == Reach::Busy;
    if (reach == Reach::Busy) {
        // Left in the table the slot would show the device as busy to every
        // program, this one included, until this process ends.
        std::lock_guard<std::mutex> lock(g_lock);
        g_pendingRemovals.push_back(path);
    }
    return found;
}

bool SharedTableHold(const std::function<void()>& whileHeld) {
    return WithTable([&](Table&) { whileHeld(); }) == Reach::Done;
}

void SharedTableRelease() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_view) ::munmap(g_view, sizeof(Table));
    g_view = nullptr;
}

}  // namespace platform
