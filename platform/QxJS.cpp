#include "platform/QxJS.h"

#include <duktape.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_namesLock;
std::vector<std::string> g_names;

// Every block carries its size in front, so that the heap's total can be kept.
struct Budget {
    size_t used = 0;
};
constexpr size_t kHeader = alignof(std::max_align_t);

void* Alloc(void* udata, duk_size_t size) {
    auto* budget = static_cast<Budget*>(udata);
    if (size == 0) return nullptr;
    if (size > platform::kScriptCheckMemoryLimit - budget->used) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    budget->used += size;
    return block + kHeader;
}

void Free(void* udata, void* ptr) {
    if (!ptr) return;
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    static_cast<Budget*>(udata)->used -= size;
    std::free(block);
}

void* Realloc(void* udata, void* ptr, duk_size_t size) {
    if (!ptr) return Alloc(udata, size);
    if (size == 0) {
        Free(udata, ptr);
        return nullptr;
    }
    auto* budget = static_cast<Budget*>(udata);
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    if (size > old && size - old > platform::kScriptCheckMemoryLimit - budget->used) return nullptr;
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
    if (!grown) return nullptr;
    std::memcpy(grown, &size, sizeof size);
    budget->used = budget->used - old + size;
    return grown + kHeader;
}

// Only reached outside a protected call, which the check never makes.
void Fatal(void*, const char* message) {
    std::fprintf(stderr, "script check: fatal engine error: %s\n", message ? message : "");
    std::abort();
}

duk_ret_t CompileOnly(duk_context* ctx, void* udata) {
    const auto* source = static_cast<const std::string*>(udata);
    duk_push_lstring(ctx, source->data(), source->size());
    duk_push_string(ctx, "script");
    // Compiling checks the syntax (regular expression literals included); the
    // function is never called.
    duk_compile(ctx, 0);
    return 0;
}

}  // namespace

extern "C" int Qx_JSUnRegistrationAll(void) {
    std::lock_guard<std::mutex> lock(g_namesLock);
    g_names.clear();
    return 0;
}

extern "C" int Qx_JSRegistrationFunction(const char* name) {
    if (!name) return 0;
    std::lock_guard<std::mutex> lock(g_namesLock);
    g_names.emplace_back(name, strnlen(name, 127));
    return 0;
}

extern "C" int Qx_JSOK(const char* script, int length) {
    if (!script || length <= 0) return 0;
    const std::string source(script, static_cast<size_t>(length));
    Budget budget;
    duk_context* ctx = duk_create_heap(Alloc, Realloc, Free, &budget, Fatal);
    if (!ctx) return 0;
    const duk_int_t rc = duk_safe_call(ctx, CompileOnly, const_cast<std::string*>(&source), 0, 1);
    duk_destroy_heap(ctx);
    return rc == DUK_EXEC_SUCCESS ? 1 : 0;
}

namespace platform {

std::vector<std::string> RegisteredScriptFunctions() {
    std::lock_guard<std::mutex> lock(g_namesLock);
    return g_names;
}

}  // namespace platform
