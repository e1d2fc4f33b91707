#include "devicelink/firmware/PackageSource.h"

#include "devicelink/firmware/Crc32.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qxfw {

bool PackageSource::Crc(uint64_t begin, uint64_t end, uint32_t& crc) const {
    if (begin > end || !Contains(begin, end - begin)) return false;
    uint8_t chunk[4096];
    for (uint64_t at = begin; at < end;) {
        const uint32_t n = static_cast<uint32_t>(end - at < sizeof chunk ? end - at : sizeof chunk);
        if (!Read(at, chunk, n)) return false;
        crc = Crc32(chunk, n, crc);
        at += n;
    }
    return true;
}

bool MemorySource::Read(uint64_t offset, void* out, uint32_t length) const {
    if (!Contains(offset, length)) return false;
    if (length > 0) std::memcpy(out, data_ + offset, length);
    return true;
}

FileSource::FileSource(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = static_cast<uint64_t>(st.st_size);
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileSource::Read(uint64_t offset, void* out, uint32_t length) const {
    if (fd_ < 0 || !Contains(offset, length)) return false;
    auto* p = static_cast<char*>(out);
    uint32_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_, p + done, length - done, static_cast<off_t>(offset + done));
        if (n <= 0) return false;  // a file that shrank under us counts as unreadable
        done += static_cast<uint32_t>(n);
    }
    return true;
}

}  // namespace qxfw
