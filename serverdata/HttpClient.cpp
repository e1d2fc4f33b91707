#include "HttpClient.h"

#include "CurlEasy.h"
#include "ServerAddress.h"
#include "platform/CodePage.h"

namespace serverdata {

namespace {
bool IsWebScheme(const std::string& address) {
    std::string scheme = AddressScheme(address);
    return scheme == "http" || scheme == "https";
}
}  // namespace

bool ServerGet(std::string_view actionPath, std::string_view query, std::wstring& reply) {
    std::string address = BaseAddress();
    address += actionPath;
    address += '&';
    address += query;
    if (!IsWebScheme(address)) return false;
    CurlEasy curl("http,https");
    if (!curl) return false;
    std::string body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
    curl.CollectBody(&body);
    if (curl.Perform() != CURLE_OK || curl.Status() >= 400) return false;
    reply = platform::Utf8ToWide(body);
    return true;
}

int CHttpClient::Request(std::string_view verb, const std::string& address, std::wstring_view body,
                         std::wstring& reply) {
    reply.clear();
    if (!IsWebScheme(address)) return kFailed;
    CurlEasy curl("http,https");
    if (!curl) return kFailed;
    std::string bodyBytes = platform::WideToUtf8(body);
    std::string replyBytes;
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, m_agent.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, bodyBytes.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bodyBytes.size()));
    if (verb != "POST") curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, std::string(verb).c_str());
    curl.AddHeader("Accept: *,*/*");
    curl.AddHeader("Accept-Language: zh-cn");
    curl.AddHeader("Content-Type: application/x-www-form-urlencoded");
    curl.AddHeader("Expect:");
    curl.CollectBody(&replyBytes);
    CURLcode rc = curl.Perform();
    if (rc == CURLE_OPERATION_TIMEDOUT) return kTimedOut;
    if (rc != CURLE_OK) return kFailed;
    reply = platform::Utf8ToWide(replyBytes);
    return kOk;
}

}  // namespace serverdata
