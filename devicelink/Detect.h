#pragma once
// Serial settings detection: the line layer a probe talks through (the system's
// ttys, or a made-up line in tests) and the per-port detection.
#include <cstdint>
#include <functional>
#include <memory>

#include "devicelink/include/QxDataStream.h"

namespace devicelink {

class IDetectLine {
public:
    virtual ~IDetectLine() = default;
    // 0, or the error code of the open (2 not found, 5 in use, 1 otherwise).
    virtual uint32_t Open(uint32_t port) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Rate, 8 data bits, stop bits (0 or 2), parity (0 none, 1 odd, 2 even).
    virtual bool SetLine(uint32_t baud, uint8_t stopBits, uint8_t parity) = 0;
    // Bytes queued, and whether a parity or framing error came since the last look.
    virtual bool QueueStatus(uint32_t& queued, bool& lineError) = 0;
    virtual uint32_t ReadNow(uint8_t* buffer, uint32_t size) = 0;
    // Reads for timeMs: with polling the whole time; without, until size bytes came.
    virtual uint32_t ReadTimed(uint8_t* buffer, uint32_t size, uint32_t timeMs) = 0;
    virtual bool Write(const uint8_t* bytes, uint32_t length) = 0;
};

using DetectLineFactory = std::function<std::unique_ptr<IDetectLine>(bool polling)>;
// Null restores the system's line.
void SetDetectLineFactory(DetectLineFactory factory);

struct DetectContext {
    uint32_t probe_timeout_ms = 100;
    uint32_t detect_old = 0;
    uint32_t seq_detect = 0;
    bool polling = true;
};

// Detects one port; what it finds is left in the record.
bool DetectPort(IDetectLine& line, qxds_serial_port& record, const DetectContext& context);

// The rate and parity of sweep attempt i (0 to 17).
void SweepAttempt(uint32_t i, bool sequential, uint32_t& baud, uint8_t& parity);
uint32_t ClampProbeTimeout(uint32_t ms);

}  // namespace devicelink
