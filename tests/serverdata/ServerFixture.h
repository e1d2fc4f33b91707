#pragma once
// One test server per test suite, emptied before each test, with the library
// pointed at it.
#include "PmsServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pmstest {

// Time-out of the library's requests in the tests: generous for a loaded
// machine, short where a test makes the server stall.
constexpr const char* kTestTimeoutMs = "10000";
constexpr const char* kStallTimeoutMs = "1000";

// Shortens the library's time-out while it lives, when `stall` is true.
class StallTimeout {
public:
    explicit StallTimeout(bool stall = true) : m_on(stall) {
        if (m_on) setenv("QXDATA_TIMEOUT_MS", kStallTimeoutMs, 1);
    }
    ~StallTimeout() {
        if (m_on) setenv("QXDATA_TIMEOUT_MS", kTestTimeoutMs, 1);
    }
    StallTimeout(const StallTimeout&) = delete;
    StallTimeout& operator=(const StallTimeout&) = delete;

private:
    bool m_on;
};

inline bool IsStall(const std::string& behaviour) { return behaviour.find("stall") != std::string::npos; }

class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new PmsServer(); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(s_server && server.Ready());
        server.Reset();
        setenv("QXDATA_BASE_URL", server.BaseUrl().c_str(), 1);
        setenv("QXDATA_TIMEOUT_MS", kTestTimeoutMs, 1);
        // The loopback server is reached directly, whatever proxy the machine names.
        setenv("NO_PROXY", "*", 1);
        setenv("no_proxy", "*", 1);
    }

    // The one request recorded since the last reset.
    RecordedRequest OnlyRequest() {
        auto requests = server.Requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? RecordedRequest{} : requests.back();
    }

    static inline PmsServer* s_server = nullptr;
    PmsServer& server = *s_server;
};

inline std::string Utf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A copy of a packed record's field: the test macros take their arguments by
// reference, which a packed integer or pointer field cannot give.
template <class T>
T Value(T field) {
    return field;
}

// A record field as UTF-8, for comparisons and failure messages.
inline std::string Field(const char16_t* field) { return Utf8(std::u16string(field)); }

inline std::string Utf8(const std::wstring& text) {
    std::u16string units;
    for (wchar_t wc : text) {
        char32_t c = char32_t(wc);
        if (c >= 0x10000) {
            units += char16_t(0xD800 + ((c - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += char16_t(c);
        }
    }
    return Utf8(units);
}

inline void SetField(char16_t* field, size_t capacity, const std::u16string& text) {
    size_t n = std::min(text.size(), capacity - 1);
    text.copy(field, n);
    field[n] = 0;
}

}  // namespace pmstest
