#pragma once
// The port console's connection without a window: the list of ports (serial
// ports of the port table, USB data pipes, HID point-of-sale devices, networked
// devices), the serial settings, opening and closing the link with its own
// command object, and the reader thread that drives the console.
#include "batch/CommandCenter.h"
#include "connection/DeviceRecord.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <vector>

class CSaveCfg;

// Windows numbering of the serial settings the lists carry.
enum : uint8_t { kStopBitsOne = 0, kStopBitsOneAndHalf = 1, kStopBitsTwo = 2 };

struct PortListEntry {
    wxString text;
    // Null for a serial port; USB and network entries carry their record.
    std::shared_ptr<DeviceRecord> record;
};

// The entries in the order of the list: serial ports ("COM n"), then USB entries
// ("DataPipe %d", "HidPos %d", "HidPosMi %d" by kind 1, 2, 3), then networked
// devices ("%s_%s(%s)" of address, name and serial number).
std::vector<PortListEntry> ListConsolePorts();
// "COM12" (any letter case, "COM" removed) → 12; 0 when no number.
int ComNumberFromText(const wxString& text);

enum class PortOpenResult { Opened, NothingChosen, StopBitsRefused, Failed };

class CPortConsole {
public:
    explicit CPortConsole(CCommandCenter& console);
    ~CPortConsole();
    CPortConsole(const CPortConsole&) = delete;
    CPortConsole& operator=(const CPortConsole&) = delete;

    // The serial settings chosen in the lists.
    uint32_t baud = 115200;
    uint8_t dataBits = 8, parity = 0, stopBits = kStopBitsOne;

    // Opens the entry (its text names a serial port when it has no record) and
    // starts the reader thread. One and a half stop bits cannot be set on this
    // system's serial lines: such an opening is refused, not changed.
    PortOpenResult Open(const PortListEntry& entry);
    // Stops the reader (the stream's abort flag ends a pending read, then the
    // thread is joined), takes the command object from the console and closes.
    void Close();
    bool IsOpen() const { return m_command != nullptr; }
    const wxString& OpenName() const { return m_openName; }

    // While open: the value is stored and applied to the link. False when it was
    // not applied (closed, refused or failed).
    bool ChangeBaud(uint32_t value);
    bool ChangeDataBits(uint8_t value);
    bool ChangeParity(uint8_t value);
    bool ChangeStopBits(uint8_t value);

    DeviceRecord& Record() { return *m_record; }
    CSaveCfg* CommandObject() const { return m_command.get(); }

private:
    void ReaderThread();

    CCommandCenter& m_console;
    std::unique_ptr<DeviceRecord> m_record = std::make_unique<DeviceRecord>();
    std::unique_ptr<CSaveCfg> m_command;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    wxString m_openName;
};
