#include "rfid/DeviceTagReader.h"

#include "connection/QXDeviceDataStream.h"
#include "connection/SaveCfg.h"

bool CDeviceTagReader::IsConnected() { return m_commands && m_commands->Connection(); }

bool CDeviceTagReader::ReadTagReport(RfidTagReport* report) {
    CQXDeviceDataStream* link = m_commands ? m_commands->Connection() : nullptr;
    return link && link->ReadTagReport(report) == 1;
}

bool CDeviceTagReader::QueryValue(const wxString& command) {
    if (!m_commands) return false;
    wxString value;
    bool gotReply = false;
    return m_commands->QueryValue(command, wxString(), value, &gotReply, wxT("@"), true);
}

bool CDeviceTagReader::WriteChunked(const uint8_t* bytes, size_t length, bool discardPendingInput) {
    CQXDeviceDataStream* link = m_commands ? m_commands->Connection() : nullptr;
    return link && link->WriteChunked(bytes, static_cast<uint32_t>(length), discardPendingInput) == 1;
}

void CDeviceTagReader::SendQueuedCommand(const wxString& text) {
    if (!m_commands) return;
    PacketList before, after;
    int count = 0;
    bool gotReply = false;
    m_commands->SendCommandWithData(text.wc_str(), L"", &before, &after, &count, &gotReply, kQueuedCommandTimeoutMs);
}
