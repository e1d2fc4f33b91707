#pragma once
// Identifiers that every symbol of a structured-append sequence carries.
#include <cstdint>

// CRC-16 with the polynomial 0x8005, initial value 0, no reflection, no final XOR.
uint16_t AppendCrc16(const uint8_t* data, int32_t length);
int32_t GetAppendId(int32_t type, const uint8_t* data, int32_t length, uint8_t* output, int32_t outputLength);
