#pragma once
// One RFID status packet decoded: a tag report (its values, each with a present
// flag) or the stop report that ends an inventory. A plain value record the
// caller owns and clears before each read.
#include <cstdint>
#include <cstring>

struct RfidTagReport {
    uint8_t epc[64];
    uint32_t epcLength;
    bool hasEpc;
    uint8_t tid[12];
    uint32_t tidLength;
    bool hasTid;
    int8_t rssi;  // dBm
    bool hasRssi;
    uint8_t antenna;
    bool hasAntenna;
    uint8_t frequency[3];  // kHz, high byte first
    bool hasFrequency;
    uint8_t timestamp[4];  // ms, high byte first
    bool hasTimestamp;
    uint8_t phase[2];
    bool hasPhase;
    uint8_t readCount;
    bool hasReadCount;
    uint8_t extra[255];  // not terminated: extraLength counts the bytes
    uint32_t extraLength;
    bool hasExtra;
    bool stopSeen;
    uint16_t stopCode;  // 1: the reader stopped for high temperature

    RfidTagReport() { Clear(); }
    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
};

namespace rfidpacket {
constexpr uint8_t kSync[4] = {0xAA, 0x55, 0xBB, 0xCC};
constexpr uint32_t kHeaderSize = 6;  // sync bytes and the item-area length
constexpr uint16_t kStopHighTemperature = 1;
}  // namespace rfidpacket

// Checks one whole packet (sync bytes, length, items, check byte) and decodes
// its items into `report`, which the caller has cleared. True for an accepted
// tag or stop report. A stop item sets stopSeen as soon as it is met, so a
// rejected packet may still carry the flag.
bool DecodeRfidPacket(const uint8_t* packet, uint32_t size, RfidTagReport* report);
