#include "batch/PortConsole.h"

#include "connection/QXDataStreamMnt.h"
#include "connection/SaveCfg.h"
#include "devicelink/include/QxDataStream.h"
#include "platform/Tick.h"

#include <cstring>

std::vector<PortListEntry> ListConsolePorts() {
    std::vector<PortListEntry> entries;
    std::vector<qxds_serial_port> ports(256);
    const uint32_t serialCount = qxds_enum_serial_ports(ports.data(), static_cast<uint32_t>(ports.size()));
    for (uint32_t i = 0; i < serialCount && i < ports.size(); ++i)
        entries.push_back({wxString::Format(wxT("COM%u"), unsigned{ports[i].port}), nullptr});

    std::vector<qxds_usb_device> usb(256);
    const uint32_t usbCount = qxds_enum_usb_device(usb.data(), static_cast<uint32_t>(usb.size()));
    for (uint32_t i = 0; i < usbCount && i < usb.size(); ++i) {
        const wchar_t* format = nullptr;
        switch (usb[i].kind) {
            case 1: format = wxT("DataPipe %d"); break;
            case 2: format = wxT("HidPos %d"); break;
            case 3: format = wxT("HidPosMi %d"); break;
            default: continue;
        }
        auto record = std::make_shared<DeviceRecord>();
        record->connectionType = kConnectionUsb;
        record->usbEntry = usb[i];
        entries.push_back({wxString::Format(format, static_cast<int>(i)), record});
    }

    DeviceRecordList network;
    CQXDataStreamMnt::Instance()->GetNetworkDevices(network);
    for (const DeviceRecordPtr& device : network) {
        if (!device) continue;
        auto record = std::make_shared<DeviceRecord>();
        SetDeviceNetInfo(*record, device->netInfo);
        entries.push_back({wxString::Format(wxT("%s_%s(%s)"), device->netInfo.ipAddress, device->netInfo.productName,
                                            device->netInfo.serialNumber),
                           record});
    }
    return entries;
}

int ComNumberFromText(const wxString& text) {
    wxString digits = text.Upper();
    digits.Replace(wxT("COM"), wxEmptyString);
    long number = 0;
    return digits.Trim(true).Trim(false).ToLong(&number) && number > 0 && number <= 65535 ? static_cast<int>(number)
                                                                                          : 0;
}

CPortConsole::CPortConsole(CCommandCenter& console) : m_console(console) {}

CPortConsole::~CPortConsole() { Close(); }

PortOpenResult CPortConsole::Open(const PortListEntry& entry) {
    if (entry.text.empty()) return PortOpenResult::NothingChosen;
    Close();
    m_record = std::make_unique<DeviceRecord>();
    DeviceRecord& record = *m_record;
    if (!entry.record) {
        const int port = ComNumberFromText(entry.text);
        if (port == 0) return PortOpenResult::Failed;
        if (stopBits == kStopBitsOneAndHalf) return PortOpenResult::StopBitsRefused;
        record.connectionType = kConnectionSerial;
        record.serialSettings.port = static_cast<uint16_t>(port);
        record.serialSettings.baud = baud;
        record.serialSettings.byte_size = dataBits;
        record.serialSettings.stop_bits = stopBits;
        record.serialSettings.parity = parity;
    } else if (entry.record->connectionType == kConnectionNetwork) {
        SetDeviceNetInfo(record, entry.record->netInfo);
    } else {
        record.connectionType = kConnectionUsb;
        record.usbEntry = entry.record->usbEntry;
    }
    auto command = std::make_unique<CSaveCfg>(&record);
    if (command->OpenDevice(&record, 0) == 0) return PortOpenResult::Failed;
    m_command = std::move(command);
    m_openName = entry.text;
    m_stop = false;
    m_console.SetCommandObject(m_command.get());
    m_reader = std::thread([this] { ReaderThread(); });
    return PortOpenResult::Opened;
}

void CPortConsole::ReaderThread() {
    while (!m_stop) m_console.PollDevice();
}

void CPortConsole::Close() {
    m_stop = true;
    if (m_command && m_command->Connection()) m_command->Connection()->SetAbort(true);
    if (m_reader.joinable()) m_reader.join();
    if (!m_command) return;
    m_console.SetCommandObject(nullptr);
    m_command->CloseDevice(80);
    m_command.reset();
    m_openName.clear();
}

bool CPortConsole::ChangeBaud(uint32_t value) {
    baud = value;
    CQXDeviceDataStream* stream = m_command ? m_command->Connection() : nullptr;
    return stream && m_record->connectionType == kConnectionSerial && stream->SetBaudRate(value);
}

bool CPortConsole::ChangeDataBits(uint8_t value) {
    dataBits = value;
    CQXDeviceDataStream* stream = m_command ? m_command->Connection() : nullptr;
    return stream && m_record->connectionType == kConnectionSerial && stream->SetDataBits(value);
}

bool CPortConsole::ChangeParity(uint8_t value) {
    parity = value;
    CQXDeviceDataStream* stream = m_command ? m_command->Connection() : nullptr;
    return stream && m_record->connectionType == kConnectionSerial && stream->SetParity(value);
}

bool CPortConsole::ChangeStopBits(uint8_t value) {
    if (value == kStopBitsOneAndHalf) return false;
    stopBits = value;
    CQXDeviceDataStream* stream = m_command ? m_command->Connection() : nullptr;
    return stream && m_record->connectionType == kConnectionSerial && stream->SetStopBits(value);
}
