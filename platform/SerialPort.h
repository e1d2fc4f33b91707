#pragma once
// A tty opened as a serial port: exclusive open, line settings over termios (any
// rate, standard codes where they exist so that stty shows them), queue purge and
// writes bounded by a stall time.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct SerialLine {
    uint32_t baud = 9600;
    uint8_t byteSize = 8;   // 5 to 8
    uint8_t stopBits = 0;   // 0 one, 1 one and a half, 2 two
    uint8_t parity = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    bool parityCheck = false;
    bool rtsCts = false;    // hardware output flow control
    bool xonOut = false;
    bool xonIn = false;
    bool dtr = true;        // raise DTR / RTS when the line is applied
    bool rts = true;
};

// Line error counters of the driver (not every tty keeps them).
struct SerialErrors {
    uint32_t parity = 0;
    uint32_t frame = 0;
};

class CSerialPort {
public:
    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // 0 on success, else the errno of the failure; EBUSY when another holder has it.
    int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    bool Apply(const SerialLine& line);
    bool Current(SerialLine& line) const;
    // Discards what is queued in both directions.
    bool Purge();
    bool QueuedIn(uint32_t& bytes) const;
    bool ErrorCounts(SerialErrors& errors) const;

private:
    int fd_ = -1;
};

// Writes all bytes to a non-blocking descriptor; gives up when the descriptor takes
// no byte for stallMs (0xFFFFFFFF: wait for ever). Returns the bytes written.
size_t WriteWithStallLimit(int fd, const uint8_t* bytes, size_t length, uint32_t stallMs);

// Maps a rate to the speed code termios has for it, 0 when it has none.
uint32_t StandardSpeedCode(uint32_t baud);

}  // namespace platform
