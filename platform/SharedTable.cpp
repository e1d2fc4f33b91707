#include "SharedTable.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::mutex g_lock;  // guards this process's view
Table* g_view = nullptr;
std::string g_viewName;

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

// Runs fn on the table under its mutex; false when the table cannot be reached.
template <typename Fn>
bool WithTable(Fn fn) {
    std::lock_guard<std::mutex> lock(g_lock);
    std::string name = SharedTableName();
    if (g_view && g_viewName != name) {
        ::munmap(g_view, sizeof(Table));
        g_view = nullptr;
    }
    if (!g_view) {
        g_view = MapTable(name);
        g_viewName = name;
        if (!g_view) return false;
    }
    int r = pthread_mutex_lock(&g_view->mutex);
    if (r == EOWNERDEAD) pthread_mutex_consistent(&g_view->mutex);  // a holder died: go on
    else if (r != 0) return false;
    // Drop the slots of processes that are gone.
    for (auto& s : g_view->slots)
        if (s.path[0] != 0 && !OwnerAlive(s.owner)) std::memset(&s, 0, sizeof s);
    fn(*g_view);
    pthread_mutex_unlock(&g_view->mutex);
    return true;
}

bool SlotEquals(const Slot& s, const std::u16string& path) {
    return s.path[0] != 0 && path.size() < kSharedTablePathUnits &&
           std::u16string(s.path) == path;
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
    bool reached = WithTable([&](Table& t) {
        for (auto& s : t.slots) {
            if (s.path[0] != 0) continue;
            s.owner = getpid();
            std::memcpy(s.path, path.c_str(), (path.size() + 1) * sizeof(char16_t));
            result = TableResult::Done;
            return;
        }
    });
    return reached ? result : TableResult::Failed;
}

bool SharedTableContains(const std::u16string& path, int* slot) {
    if (path.empty()) return false;
    bool found = false;
    WithTable([&](Table& t) {
        for (int i = 0; i < kSharedTableSlots; ++i) {
            if (!SlotEquals(t.slots[i], path)) continue;
            found = true;
            if (slot) *slot = i;
            return;
        }
    });
    return found;
}

bool SharedTableRemove(const std::u16string& path, int* slot) {
    if (path.empty()) return false;
    bool found = false;
    WithTable([&](Table& t) {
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
    return found;
}

void SharedTableRelease() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_view) ::munmap(g_view, sizeof(Table));
    g_view = nullptr;
}

}  // namespace platform
