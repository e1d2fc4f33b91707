#pragma once
// One tag report of an RFID inventory, each value with its present flag. The
// caller clears the report before each read.
#include <cstdint>

struct RfidTagReport {
    uint8_t epc[64] = {};
    uint8_t epcCount = 0;
    bool hasEpc = false;
    uint8_t tid[12] = {};
    uint8_t tidCount = 0;
    bool hasTid = false;
    uint8_t rssi = 0;
    bool hasRssi = false;
    uint8_t antenna = 0;
    bool hasAntenna = false;
    uint8_t frequency[3] = {};  // kHz, high byte first
    bool hasFrequency = false;
    uint8_t timeStamp[4] = {};  // ms, high byte first
    bool hasTimeStamp = false;
    uint8_t further[2] = {};
    bool hasFurther = false;
    uint8_t readCount = 0;
    bool hasReadCount = false;
    uint8_t extra[255] = {};
    uint8_t extraCount = 0;
    bool hasExtra = false;
    uint8_t stopNotice[2] = {};
    bool hasStopNotice = false;

    void Clear() { *this = RfidTagReport{}; }
};
