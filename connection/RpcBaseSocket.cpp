#include "connection/RpcBaseSocket.h"

const uint8_t kReplyEndMark[2] = {0x3B, 0x03};

CRpcBaseSocket::~CRpcBaseSocket() {
    if (m_record) {
        m_record->linkHandle = 0;
        m_record = nullptr;
    }
}

const uint8_t* CRpcBaseSocket::GetFrame(uint32_t* length) {
    if (length) *length = m_frameLength;
    return m_frame.data();
}
