// A byte stream from a networked device read as network frames by the TCP
// transport: the transport's own frame reading, served the fuzz input as the bytes
// its receive thread buffered from a connection that ends with them. No socket and
// no thread per input, so each input costs only the reading.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "connection/NetFrame.h"
#include "connection/RpcSocket.h"

namespace {

class CStreamSocket : public CRpcSocket {
public:
    using CRpcSocket::CRpcSocket;
    void Serve(const uint8_t* data, size_t size) {
        m_data = data;
        m_left = size;
    }
    // Alive while the device still has bytes to give.
    int IsAlive() override { return m_left > 0 ? 1 : 0; }

protected:
    uint32_t TakeReceived(uint8_t* buffer, uint32_t length) override {
        const size_t n = length < m_left ? length : m_left;
        std::memcpy(buffer, m_data, n);
        m_data += n;
        m_left -= n;
        return static_cast<uint32_t>(n);
    }

private:
    const uint8_t* m_data = nullptr;
    size_t m_left = 0;
};

DeviceRecord* NetworkRecord() {
    static DeviceRecord record;
    record.connectionType = kConnectionNetwork;
    std::wcscpy(record.netInfo.ipAddress, L"127.0.0.1");
    return &record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FindFrameMagic(data, size);
    static CStreamSocket socket(NetworkRecord());  // one link, its frame buffer reused as a real one's is
    socket.Serve(data, size);
    // Read frames until the stream is used up.
    for (int i = 0; i < 64; ++i) {
        if (socket.ReadFrame(30) < 0) break;
        uint32_t length = 0;
        const uint8_t* frame = socket.GetFrame(&length);
        if (length > 0 && frame == nullptr) __builtin_trap();
    }
    return 0;
}
