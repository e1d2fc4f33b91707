#pragma once
// The session values of the last login: every call after the login sends the
// user name and token, the agent calls the agent number too.
#include "serverdata/include/ServerRecords.h"

#include <string>

namespace serverdata {

class CPackValue;

struct SessionValues {
    std::wstring user;
    std::wstring token;
    std::wstring agentNo;
};

// A consistent copy of the values, taken under the session lock.
SessionValues CurrentSession();
// After a successful login: user and token replaced, the agent number only when
// given (an agent account).
void StoreLogin(const std::wstring& user, const std::wstring& token, const std::wstring* agentNo);
void ClearSession();

// The lower-case hexadecimal MD5 of the password's OEM code-page bytes; false when
// those bytes exceed 63.
bool PasswordMd5Hex(std::wstring_view password, std::wstring& digest);

// Judges a login reply and fills the record; on success `token` gets "tocken".
bool ReadLoginReply(CPackValue& reply, LoginInfo& info, std::wstring& token);

}  // namespace serverdata
