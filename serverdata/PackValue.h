#pragma once
// Request parameters and the reading of one JSON reply of the server.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct cJSON;

namespace serverdata {

class CPackValue {
public:
    CPackValue() = default;
    CPackValue(const CPackValue&) = delete;
    CPackValue& operator=(const CPackValue&) = delete;
    virtual ~CPackValue();

    // Appends "name=value" (after "&" when parameters precede), both written in
    // the form encoding: every byte of the UTF-8 form other than ASCII letters,
    // digits, '-', '.', '_' and '~' as %XX.
    void AddPair(std::string_view name, std::wstring_view value);
    void AddPair(std::string_view name, int value);
    std::string GetQuery() const { return m_query; }

    // Frees the previous reply and parses this one; false when it is not JSON.
    bool Parse(std::wstring_view reply);
    bool IsResultOK() const;  // "result" equals Y, letter case ignored
    void ReadError();
    const std::wstring& ErrorText() const { return m_error; }

    // Top-level members are found by name with ASCII letter case ignored, the
    // first in document order. A value is its formatted JSON text less one
    // leading and one trailing quotation mark (escapes stay as printed).
    bool GetString(std::string_view name, std::wstring& text) const;
    bool CopyString(std::string_view name, char16_t* buffer, size_t capacity) const;
    bool CopyString(std::string_view name, wchar_t* buffer, size_t capacity) const;
    bool GetInt(std::string_view name, int& value) const;
    bool GetStringArray(std::string_view name, std::vector<std::wstring>& list) const;

private:
    cJSON* m_reply = nullptr;
    std::string m_query;
    std::wstring m_error;
};

// A value read as C's strtol with base 10 reads it, held to 32 bits.
int ReadDecimal(std::wstring_view text);

// Form encoding of one name or value.
std::string FormEncode(std::wstring_view text);

}  // namespace serverdata
