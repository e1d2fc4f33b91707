#pragma once
// Random access to a firmware package, held in memory or read from a file. Every
// reader goes through this, so a package gives the same verdict both ways.
#include <cstdint>
#include <string>

namespace qxfw {

class PackageSource {
public:
    virtual ~PackageSource() = default;
    virtual uint64_t Size() const = 0;
    // False when [offset, offset + length) is not wholly inside the package or
    // cannot be read.
    virtual bool Read(uint64_t offset, void* out, uint32_t length) const = 0;

    bool Contains(uint64_t offset, uint64_t length) const {
        return offset <= Size() && length <= Size() - offset;
    }
    // Continues crc over [begin, end) in chunks of at most 4096 bytes.
    bool Crc(uint64_t begin, uint64_t end, uint32_t& crc) const;
};

class MemorySource final : public PackageSource {
public:
    MemorySource(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, uint32_t length) const override;

private:
    const uint8_t* data_;
    uint64_t size_;
};

class FileSource final : public PackageSource {
public:
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool IsOpen() const { return fd_ >= 0; }
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, uint32_t length) const override;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace qxfw
