#pragma once
// Fields of a status record that another thread reads while it is written (a
// progress display over a download): every field goes with one atomic access.
#include <atomic>

template <typename T>
T LoadField(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_acquire);
}

template <typename T>
void StoreField(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_release);
}
