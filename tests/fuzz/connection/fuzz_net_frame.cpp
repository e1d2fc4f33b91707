// A byte stream from a networked device read as network frames through the TCP
// transport: a local peer sends the fuzz input, the transport cuts it into frames.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "connection/NetFrame.h"
#include "connection/RpcSocket.h"

namespace {
int g_listener = -1;
uint16_t g_port = 0;

void Listen() {
    g_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(g_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(g_listener, 4);
    socklen_t len = sizeof a;
    ::getsockname(g_listener, reinterpret_cast<sockaddr*>(&a), &len);
    g_port = ntohs(a.sin_port);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FindFrameMagic(data, size);
    if (g_listener < 0) Listen();
    DeviceRecord record;
    record.connectionType = kConnectionNetwork;
    std::wcscpy(record.netInfo.ipAddress, L"127.0.0.1");
    record.netInfo.controlPort = g_port;
    CRpcSocket socket(&record);
    if (!socket.Open()) return 0;
    const int peer = ::accept(g_listener, nullptr, nullptr);
    if (peer >= 0) {
        ::send(peer, data, size, MSG_NOSIGNAL);
        ::close(peer);
    }
    // Read frames until the stream is used up.
    for (int i = 0; i < 64; ++i) {
        if (socket.ReadFrame(30) < 0) break;
        uint32_t length = 0;
        socket.GetFrame(&length);
    }
    socket.Close();
    return 0;
}
