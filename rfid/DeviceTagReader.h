#pragma once
// The inventory's reader over a command object and its device connection.
#include "rfid/TagInventory.h"

class CSaveCfg;

class CDeviceTagReader : public IRfidReader {
public:
    explicit CDeviceTagReader(CSaveCfg* commands) : m_commands(commands) {}

    bool IsConnected() override;
    bool ReadTagReport(RfidTagReport* report) override;
    bool QueryValue(const wxString& command) override;
    bool WriteChunked(const uint8_t* bytes, size_t length, bool discardPendingInput) override;
    void SendQueuedCommand(const wxString& text) override;

    static constexpr int32_t kQueuedCommandTimeoutMs = 20000;

private:
    CSaveCfg* m_commands;  // not owned
};
