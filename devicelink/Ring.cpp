#include "devicelink/Log.h"
#include "devicelink/Stream.h"

#include <cstring>
#include <new>

namespace devicelink {

CRing::CRing() {
    storage_.reset(new (std::nothrow) uint8_t[kRingCapacity]);
    capacity_ = storage_ ? kRingCapacity : 0;
}

bool CRing::Put(const uint8_t* bytes, uint32_t length) {
    if (length == 0) return true;
    std::lock_guard<std::mutex> lock(lock_);
    if (static_cast<uint64_t>(count_) + length > capacity_) {
        // The chunk is dropped whole: a partial chunk would hand the caller a torn frame.
        QXLOG(2, "PutBufferError: buffer: %u/%u  putlen:%u  -----------", count_, capacity_, length);
        return false;
    }
    uint32_t first = std::min(length, capacity_ - write_position_);
    std::memcpy(storage_.get() + write_position_, bytes, first);
    std::memcpy(storage_.get(), bytes + first, length - first);
    write_position_ = (write_position_ + length) % capacity_;
    bool wasEmpty = count_ == 0;
    count_ += length;
    if (wasEmpty) data_event_.Set();
    return true;
}

uint32_t CRing::Take(uint8_t* buffer, uint32_t size) {
    if (size == 0) return 0;
    std::lock_guard<std::mutex> lock(lock_);
    if (count_ == 0) return 0;
    uint32_t n = std::min(count_, size);
    uint32_t first = std::min(n, capacity_ - read_position_);
    std::memcpy(buffer, storage_.get() + read_position_, first);
    std::memcpy(buffer + first, storage_.get(), n - first);
    read_position_ = (read_position_ + n) % capacity_;
    count_ -= n;
    if (count_ == 0) {
        read_position_ = write_position_ = 0;
        data_event_.Reset();
    }
    return n;
}

uint32_t CRing::Reset() {
    std::lock_guard<std::mutex> lock(lock_);
    uint32_t held = count_;
    read_position_ = write_position_ = count_ = 0;
    data_event_.Reset();
    return held;
}

uint32_t CRing::Count() const {
    std::lock_guard<std::mutex> lock(lock_);
    return count_;
}

}  // namespace devicelink
