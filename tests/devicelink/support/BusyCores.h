#pragma once
// Keeps every core of the machine busy while it lives: one spinning thread per
// core, started by the test and ended by it, so that a give-up path is also seen
// when the threads that serve a device get the processor late.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace dltest {

class BusyCores {
public:
    explicit BusyCores(bool on = true) {
        if (!on) return;
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
            });
    }
    ~BusyCores() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace dltest
