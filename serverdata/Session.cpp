#include "Session.h"

#include "PackValue.h"
#include "platform/CodePage.h"
#include "platform/Md5.h"

#include <iterator>
#include <mutex>

namespace serverdata {

namespace {

std::mutex g_sessionLock;
SessionValues g_session;

// Bytes of the password the server's digest was made from, terminator excluded.
constexpr size_t kPasswordBytesMax = 63;

}  // namespace

SessionValues CurrentSession() {
    std::lock_guard lock(g_sessionLock);
    return g_session;
}

void StoreLogin(const std::wstring& user, const std::wstring& token, const std::wstring* agentNo) {
    std::lock_guard lock(g_sessionLock);
    g_session.user = user;
    g_session.token = token;
    if (agentNo) g_session.agentNo = *agentNo;
}

void ClearSession() {
    std::lock_guard lock(g_sessionLock);
    g_session = SessionValues{};
}

bool PasswordMd5Hex(std::wstring_view password, std::wstring& digest) {
    std::string bytes = platform::WideToCodePage(password, platform::OemCodePage());
    if (bytes.size() > kPasswordBytesMax) return false;
    digest = platform::Utf8ToWide(platform::Md5Hex(bytes));
    return true;
}

bool ReadLoginReply(CPackValue& reply, LoginInfo& info, std::wstring& token) {
    if (!reply.IsResultOK()) {
        reply.ReadError();
        return false;
    }
    info.agent_no[0] = 0;
    reply.CopyString("agentNo", info.agent_no, std::size(info.agent_no));
    int usertype = 0;
    reply.GetInt("usertype", usertype);
    info.usertype = usertype;
    reply.GetString("tocken", token);
    return true;
}

}  // namespace serverdata
