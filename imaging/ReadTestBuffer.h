#pragma once
// The receive buffer of the trigger and extended read tests: the bytes that the
// device pushes during a test are collected here, and result packets and command
// replies are cut out of them one at a time. Only the device worker touches it.
//
// Result packet: "KORVEX" (any case), 0xFF, 0x01, big-endian u32 length n (6 to
// 60000), then n bytes of JSON in the ANSI code page. Command reply: STX, SOH,
// "0000", mode, the 6-letter name, the value, a status byte, ';', ETX.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include <wx/string.h>

class CSymbologies;
struct ReadTestResult;

class CReadTestBuffer {
public:
    static constexpr uint32_t kFirstCapacity = 102400;
    static constexpr uint32_t kPacketHeader = 12;
    static constexpr uint32_t kMinPacketText = 6;
    static constexpr uint32_t kMaxPacketText = 60000;
    static const uint8_t kPacketMagic[6];
    static const uint8_t kReplyHeader[6];

    // Who receives each counted result; it owns the record from then on.
    using ResultSink = std::function<void(std::unique_ptr<ReadTestResult>)>;

    CReadTestBuffer() = default;
    CReadTestBuffer(const CReadTestBuffer&) = delete;
    CReadTestBuffer& operator=(const CReadTestBuffer&) = delete;

    void SetResultSink(ResultSink sink) { m_sink = std::move(sink); }
    void SetSymbologies(const CSymbologies* symbologies) { m_symbologies = symbologies; }

    // Appends the bytes, growing to twice the capacity plus twice the new bytes
    // when they do not fit (the first buffer holds 102400 bytes). False when the
    // bytes were dropped because no larger buffer could be had.
    bool AppendTestData(const uint8_t* bytes, size_t count);
    // A test starts: the held bytes are forgotten (the capacity stays).
    void Clear() { m_length = 0; }

    // Cuts the first result packet or command reply out of the buffer; true when
    // one was taken. A counted result adds 1 to `count`, and when it delivered a
    // code 1 to `success` and its decode time to `time`; a result that only marks
    // the end sets `endFlag` instead. When nothing can be taken, bytes that cannot
    // be the start of a packet or reply are dropped, so that noise from the device
    // never grows the buffer; a possible partial header at the end stays.
    bool ParseTestBuffer(int32_t& count, int32_t& success, int32_t& time, int32_t& endFlag);
    // The reply whose command name starts at `d`; false while its end has not come.
    bool ParseTestReply(uint32_t d);
    // The packet whose magic starts at `i`; false while it is incomplete or when
    // it is not a valid packet.
    bool ParseTestPacket(uint32_t i, int32_t& count, int32_t& success, int32_t& time, int32_t& endFlag);

    // The last value the device gave for TESQST; "1" while the device still reads.
    const wxString& TestStatusText() const { return m_testStatusText; }
    void SetTestStatusText(const wxString& text) { m_testStatusText = text; }

    uint32_t Capacity() const { return m_capacity; }
    uint32_t Length() const { return m_length; }
    const uint8_t* Data() const { return m_data.get(); }

private:
    enum class Packet { Taken, Incomplete, Invalid };
    Packet CutPacket(uint32_t i, int32_t& count, int32_t& success, int32_t& time, int32_t& endFlag);
    // Removes the first `n` bytes; the rest moves to the front.
    void DropFront(uint32_t n);
    // Drops the bytes before `keepFrom`, or all but a possible partial header at
    // the end when `keepFrom` is the length.
    void DropNoise(uint32_t keepFrom);

    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_capacity = 0;
    uint32_t m_length = 0;
    wxString m_testStatusText;
    const CSymbologies* m_symbologies = nullptr;
    ResultSink m_sink;
};

// The value of "TESSRN" that starts the extended test: the library entry chosen
// in the library selector (255 for the current settings) and the number of reads.
wxString ExtendedTestValue(int selectedLibraryIndex, int32_t count);
