#pragma once
// The read-test receiver: while a read test runs, the device window registers a
// receiver and the connection hands it the raw bytes that the device pushed.
#include <cstddef>
#include <cstdint>
#include <functional>

using TestDataReceiver = std::function<void(const uint8_t* bytes, size_t length)>;

// Registers the receiver (an empty function unregisters it).
void SetTestDataReceiver(TestDataReceiver receiver);
bool HasTestDataReceiver();
// Hands bytes to the registered receiver; false when none is registered.
bool AppendTestData(const uint8_t* bytes, size_t length);
