#pragma once
// An arrival source for tests: the test posts the arrivals that the system would
// announce, and every watch started while it is installed hears them.
#include <deque>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

#include "devicelink/ArrivalWatch.h"

namespace dltest {

class PostedArrivals : public devicelink::IArrivalSource {
public:
    PostedArrivals() : wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~PostedArrivals() override { close(wake_); }
    PostedArrivals(const PostedArrivals&) = delete;
    PostedArrivals& operator=(const PostedArrivals&) = delete;

    void Post(devicelink::InterfaceClass cls, const std::string& name) {
        {
            std::lock_guard<std::mutex> lock(lock_);
            queue_.push_back({cls, name});
        }
        uint64_t one = 1;
        [[maybe_unused]] ssize_t w = write(wake_, &one, sizeof one);
    }
    void Run(const std::function<void(const devicelink::ArrivalEvent&)>& onArrival,
             const std::function<void()>& ready, int stopFd) override {
        ready();
        for (;;) {
            struct pollfd p[2] = {{wake_, POLLIN, 0}, {stopFd, POLLIN, 0}};
            poll(p, 2, -1);
            if (p[1].revents) return;
            uint64_t v;
            [[maybe_unused]] ssize_t r = read(wake_, &v, sizeof v);
            std::deque<devicelink::ArrivalEvent> events;
            {
                std::lock_guard<std::mutex> lock(lock_);
                events.swap(queue_);
            }
            for (const auto& e : events) onArrival(e);
        }
    }

private:
    int wake_;
    std::mutex lock_;
    std::deque<devicelink::ArrivalEvent> queue_;
};

}  // namespace dltest
