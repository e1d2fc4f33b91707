#include "connection/TestDataReceiver.h"

#include <mutex>

namespace {
std::mutex g_receiverLock;
TestDataReceiver g_receiver;
}  // namespace

void SetTestDataReceiver(TestDataReceiver receiver) {
    std::lock_guard<std::mutex> lock(g_receiverLock);
    g_receiver = std::move(receiver);
}

bool HasTestDataReceiver() {
    std::lock_guard<std::mutex> lock(g_receiverLock);
    return static_cast<bool>(g_receiver);
}

bool AppendTestData(const uint8_t* bytes, size_t length) {
    TestDataReceiver receiver;
    {
        std::lock_guard<std::mutex> lock(g_receiverLock);
        receiver = g_receiver;
    }
    if (!receiver) return false;
    receiver(bytes, length);
    return true;
}
