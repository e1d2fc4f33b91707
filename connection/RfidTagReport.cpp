#include "connection/RfidTagReport.h"

namespace {

enum : uint8_t {
    kItemEpc = 0x04,
    kItemTid = 0x05,
    kItemSignal = 0x09,
    kItemAntenna = 0x0A,
    kItemFrequency = 0x0B,
    kItemTimestamp = 0x0C,
    kItemPhase = 0x0D,
    kItemReadCount = 0x0E,
    kItemExtra = 0x0F,
    kItemStop = 0xEE,
};

bool StoreVariable(const uint8_t* value, uint8_t length, uint32_t maximum, uint8_t* field, uint32_t* fieldLength,
                   bool* present) {
    if (length > maximum) return false;
    std::memcpy(field, value, length);
    *fieldLength = length;
    *present = true;
    return true;
}

bool StoreFixed(const uint8_t* value, uint8_t length, uint8_t expected, void* field, bool* present) {
    if (length != expected) return false;
    std::memcpy(field, value, length);
    *present = true;
    return true;
}

}  // namespace

bool DecodeRfidPacket(const uint8_t* packet, uint32_t size, RfidTagReport* report) {
    using namespace rfidpacket;
    if (!packet || !report || size < kHeaderSize + 1) return false;
    if (std::memcmp(packet, kSync, sizeof(kSync)) != 0) return false;
    const uint32_t length = (uint32_t{packet[4]} << 8) | packet[5];
    if (length == 0 || size != kHeaderSize + length + 1) return false;
    uint8_t check = 0;
    for (uint32_t i = 0; i + 1 < size; ++i) check ^= packet[i];
    if (check != packet[size - 1]) return false;

    const uint32_t end = kHeaderSize + length;  // offset of the check byte
    for (uint32_t at = kHeaderSize; at < end;) {
        const uint8_t tag = packet[at];
        if (tag == kItemStop) report->stopSeen = true;  // even when its length turns out wrong
        if (at + 2 > end) return false;
        const uint8_t n = packet[at + 1];
        const uint8_t* v = packet + at + 2;
        if (at + 2 + n > end) return false;
        bool ok = true;
        switch (tag) {
        case kItemEpc: ok = StoreVariable(v, n, 64, report->epc, &report->epcLength, &report->hasEpc); break;
        case kItemTid: ok = StoreVariable(v, n, 12, report->tid, &report->tidLength, &report->hasTid); break;
        case kItemExtra: ok = StoreVariable(v, n, 255, report->extra, &report->extraLength, &report->hasExtra); break;
        case kItemSignal: ok = StoreFixed(v, n, 1, &report->rssi, &report->hasRssi); break;
        case kItemAntenna: ok = StoreFixed(v, n, 1, &report->antenna, &report->hasAntenna); break;
        case kItemFrequency: ok = StoreFixed(v, n, 3, report->frequency, &report->hasFrequency); break;
        case kItemTimestamp: ok = StoreFixed(v, n, 4, report->timestamp, &report->hasTimestamp); break;
        case kItemPhase: ok = StoreFixed(v, n, 2, report->phase, &report->hasPhase); break;
        case kItemReadCount: ok = StoreFixed(v, n, 1, &report->readCount, &report->hasReadCount); break;
        case kItemStop:
            if (n != 2) return false;
            report->stopCode = static_cast<uint16_t>((uint32_t{v[0]} << 8) | v[1]);
            return true;  // whatever follows the stop item is ignored
        default: return false;
        }
        if (!ok) return false;
        at += 2 + n;
    }
    if (!report->hasReadCount) {
        // A report without a read count stands for one read.
        report->readCount = 1;
        report->hasReadCount = true;
    }
    return true;
}
