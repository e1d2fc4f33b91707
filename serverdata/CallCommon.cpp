#include "CallCommon.h"

#include "ServerAddress.h"

namespace serverdata {

bool ReplySucceeded(CPackValue& value) {
    if (value.IsResultOK()) return true;
    value.ReadError();
    return false;
}

bool GetAction(const char* action, CPackValue& value) {
    std::wstring reply;
    if (!ServerGet(std::string("/pms/support.do?") + action, value.GetQuery(), reply)) return false;
    return value.Parse(reply) && ReplySucceeded(value);
}

bool PostAction(const char* action, CPackValue& value) {
    CHttpClient client("DownLoad - OnLine");
    std::wstring reply;
    std::string body = value.GetQuery();
    if (client.Request("POST", ActionAddress(action), std::wstring(body.begin(), body.end()), reply) !=
        CHttpClient::kOk)
        return false;
    return value.Parse(reply);
}

bool ReadCount(const CPackValue& value, const char* member, int32_t* out) {
    std::wstring text;
    if (!value.GetString(member, text)) return false;
    *out = ReadDecimal(text);
    return true;
}

}  // namespace serverdata
