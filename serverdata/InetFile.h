#pragma once
// Download of one file over HTTP into memory.
#include <cstdint>
#include <memory>
#include <string>

namespace serverdata {

class CInetFile {
public:
    // Files larger than this are refused before their body is read.
    static constexpr int32_t kMaxLength = 20 * 1024 * 1024;

    class CInetFileException {
    public:
        explicit CInetFileException(int code) : m_code(code) {}
        int Code() const { return m_code; }

    private:
        int m_code;
    };

    explicit CInetFile(std::string address) : m_address(std::move(address)) {}
    virtual ~CInetFile() = default;

    // True when exactly the announced length (1 .. kMaxLength bytes) arrived.
    bool Download();

    const std::wstring& ErrorText() const { return m_error; }
    int32_t Length() const { return m_length; }
    const unsigned char* Data() const { return m_data.get(); }

    bool m_cancel = false;  // stops the reading after the current piece

private:
    [[noreturn]] void ThrowError(int code);

    std::wstring m_error = L"Connect server fail";
    std::string m_address;
    int32_t m_length = 0;
    std::unique_ptr<unsigned char[]> m_data;
};

}  // namespace serverdata
