// An https base address is served with the server's certificate checked: a
// certificate that the system does not trust ends every call before anything is sent.
#include "ServerFixture.h"
#include "common/TestEnvironment.h"
#include "platform/Process.h"
#include "serverdata/include/QxData.h"

#include <fstream>

using namespace pmstest;

TEST(SecureServer, UntrustedCertificateIsRefused) {
    std::string dir = testenv::MakeTempDir("tls");
    pmstest::TlsFiles tls{dir + "/cert.pem", dir + "/key.pem"};
    platform::SpawnOptions quiet;
    quiet.quiet = true;
    auto rc = platform::RunProcess("openssl",
                                   {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", tls.key, "-out",
                                    tls.cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                    "subjectAltName=IP:127.0.0.1"},
                                   60000, quiet);
    ASSERT_TRUE(rc && *rc == 0) << "openssl could not make a certificate";

    PmsServer server(tls);
    // The control client trusts this certificate and reaches the server over TLS.
    ASSERT_TRUE(server.Ready());
    setenv("QXDATA_BASE_URL", server.BaseUrl().c_str(), 1);
    setenv("QXDATA_TIMEOUT_MS", kTestTimeoutMs, 1);
    setenv("NO_PROXY", "*", 1);
    setenv("no_proxy", "*", 1);

    LoginInfo info{};
    EXPECT_EQ(Qx_Login(L"u", L"p", &info), -1);
    EXPECT_EQ(Qx_AddXmlRecord(L"P1", L"M1", L"SN1", L"/c.xml"), -1);
    std::string file = dir + "/a.txt";
    std::ofstream(file) << "a";
    wchar_t serverPath[64];
    int32_t length = 64;
    EXPECT_EQ(Qx_Upload(std::wstring(file.begin(), file.end()).c_str(), serverPath, &length), -1);
    EXPECT_TRUE(server.Requests().empty()) << "no request passes an untrusted certificate";
}
