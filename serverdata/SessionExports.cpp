// Login, logout and the password change.
#include "serverdata/include/QxData.h"

#include "CallCommon.h"
#include "WideText.h"

#include <iterator>

using namespace serverdata;

extern "C" {

int Qx_Login(const wchar_t* user, const wchar_t* password, LoginInfo* info) {
    if (!info) return -1;
    std::wstring name = ArgText(user);
    std::wstring digest;
    if (!PasswordMd5Hex(ArgText(password), digest)) return -1;
    CPackValue value;
    value.AddPair("user", name);
    value.AddPair("pwd", digest);
    std::wstring reply;
    if (!ServerGet("/pms/support.do?login", value.GetQuery(), reply) || !value.Parse(reply)) return -1;
    LoginInfo filled = *info;
    std::wstring token;
    if (!ReadLoginReply(value, filled, token)) return -1;
    CopyToField(filled.user, std::size(filled.user), name);
    *info = filled;
    std::wstring agentNo = FieldText(info->agent_no, std::size(info->agent_no));
    StoreLogin(name, token, info->usertype == 1 ? &agentNo : nullptr);
    return 1;
}

int Qx_Logout(void) {
    ClearSession();
    return 1;
}

int Qx_UserChangePasswords(const wchar_t* user, const wchar_t* oldPassword, const wchar_t* newPassword) {
    std::wstring oldDigest, newDigest;
    if (!PasswordMd5Hex(ArgText(oldPassword), oldDigest) || !PasswordMd5Hex(ArgText(newPassword), newDigest))
        return -1;
    SessionValues session = CurrentSession();
    CPackValue value;
    value.AddPair("user", ArgText(user));
    value.AddPair("pwd", oldDigest);
    value.AddPair("newPwd", newDigest);
    value.AddPair("tocken", session.token);
    return GetAction("userChangePassword", value) ? 1 : -1;
}

}  // extern "C"
