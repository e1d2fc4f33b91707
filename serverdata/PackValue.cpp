#include "PackValue.h"

#include "WideText.h"
#include "platform/CodePage.h"

#include <cjson/cJSON.h>

#include <cctype>
#include <climits>
#include <cwctype>

namespace serverdata {

namespace {

const cJSON* FindMember(const cJSON* reply, std::string_view name) {
    if (!reply || !cJSON_IsObject(reply)) return nullptr;
    for (const cJSON* item = reply->child; item; item = item->next) {
        if (!item->string) continue;
        std::string_view key(item->string);
        if (key.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < key.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return item;
    }
    return nullptr;
}

bool ValueText(const cJSON* item, std::wstring& text) {
    char* printed = cJSON_Print(item);
    if (!printed) return false;
    std::string_view value(printed);
    if (!value.empty() && value.front() == '"') value.remove_prefix(1);
    if (!value.empty() && value.back() == '"') value.remove_suffix(1);
    text = platform::Utf8ToWide(value);
    cJSON_free(printed);
    return true;
}

}  // namespace

CPackValue::~CPackValue() { cJSON_Delete(m_reply); }

std::string FormEncode(std::wstring_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : platform::WideToUtf8(text)) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void CPackValue::AddPair(std::string_view name, std::wstring_view value) {
    if (!m_query.empty()) m_query += '&';
    m_query += FormEncode(platform::Utf8ToWide(name));
    m_query += '=';
    m_query += FormEncode(value);
}

void CPackValue::AddPair(std::string_view name, int value) { AddPair(name, std::to_wstring(value)); }

bool CPackValue::Parse(std::wstring_view reply) {
    cJSON_Delete(m_reply);
    std::string bytes = platform::WideToUtf8(reply);
    m_reply = cJSON_ParseWithLength(bytes.data(), bytes.size());
    return m_reply != nullptr;
}

bool CPackValue::IsResultOK() const {
    std::wstring result;
    return GetString("result", result) && result.size() == 1 && std::towupper(result[0]) == L'Y';
}

void CPackValue::ReadError() {
    m_error.clear();
    GetString("error", m_error);
}

bool CPackValue::GetString(std::string_view name, std::wstring& text) const {
    text.clear();
    const cJSON* item = FindMember(m_reply, name);
    return item && ValueText(item, text);
}

bool CPackValue::CopyString(std::string_view name, char16_t* buffer, size_t capacity) const {
    std::wstring text;
    if (!GetString(name, text)) return false;
    CopyToField(buffer, capacity, text);
    return true;
}

bool CPackValue::CopyString(std::string_view name, wchar_t* buffer, size_t capacity) const {
    std::wstring text;
    if (!GetString(name, text)) return false;
    CopyToBuffer(buffer, capacity, text);
    return true;
}

int ReadDecimal(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;  // strtol's saturation on a 32-bit long
    return int(value);
}

bool CPackValue::GetInt(std::string_view name, int& value) const {
    value = 0;
    std::wstring text;
    if (!GetString(name, text)) return false;
    value = ReadDecimal(text);
    return true;
}

bool CPackValue::GetStringArray(std::string_view name, std::vector<std::wstring>& list) const {
    list.clear();
    const cJSON* member = FindMember(m_reply, name);
    if (!member) return false;
    if (cJSON_IsArray(member) || cJSON_IsObject(member)) {
        for (const cJSON* element = member->child; element; element = element->next) {
            std::wstring text;
            ValueText(element, text);
            list.push_back(std::move(text));
        }
    }
    return true;
}

}  // namespace serverdata
