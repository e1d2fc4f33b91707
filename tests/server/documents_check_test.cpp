// The documents check against the local test server: over http for the
// comparison, over TLS with a certificate nobody trusts for the refusal.
#include "server/DocumentsCheck.h"

#include "ServerFixture.h"
#include "common/TestEnvironment.h"
#include "common/TestFiles.h"
#include "platform/Process.h"

#include <fstream>
#include <iterator>

using namespace pmstest;

namespace {

class DocumentsCheckTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        server.Behave("/industryinfo/5.html", R"({"text":"<html>docs v2</html>"})");
        setenv("VENDRIX_DOC_SITE", server.BaseUrl().c_str(), 1);
        copy = testenv::MakeTempDir("doc") + "/doc.tmp";
    }
    std::string copy;
};

}  // namespace

TEST_F(DocumentsCheckTest, EqualCopyIsUnchangedAndNotRewritten) {
    std::ofstream(copy, std::ios::binary) << "<html>docs v2</html>";
    CDocumentsCheck check(copy);
    EXPECT_EQ(CDocumentsCheck::DocumentAddress(), server.BaseUrl() + "/industryinfo/5.html");
    EXPECT_FALSE(check.Check(CDocumentsCheck::DocumentAddress()));
    EXPECT_EQ(OnlyRequest().path, "/industryinfo/5.html");
    EXPECT_TRUE(check.StoreCopy());  // the same bytes again: the copy stays equal
    EXPECT_EQ(testenv::ReadFile(copy), "<html>docs v2</html>");
}

TEST_F(DocumentsCheckTest, DifferentCopyIsChangedAndRewrittenOnce) {
    std::ofstream(copy, std::ios::binary) << "<html>docs v1</html>";
    CDocumentsCheck check(copy);
    EXPECT_TRUE(check.Check(CDocumentsCheck::DocumentAddress()));
    EXPECT_TRUE(check.StoreCopy());
    EXPECT_EQ(testenv::ReadFile(copy), "<html>docs v2</html>");
    std::ofstream(copy, std::ios::binary) << "edited";
    EXPECT_FALSE(check.StoreCopy());
    EXPECT_EQ(testenv::ReadFile(copy), "edited");
}

TEST_F(DocumentsCheckTest, NoOrEmptyCopyWritesNothing) {
    CDocumentsCheck check(copy);
    EXPECT_FALSE(check.Check(CDocumentsCheck::DocumentAddress()));
    EXPECT_FALSE(check.StoreCopy());
    EXPECT_FALSE(std::ifstream(copy).good());
    std::ofstream(copy, std::ios::binary).close();
    EXPECT_FALSE(check.Check(CDocumentsCheck::DocumentAddress()));
    EXPECT_FALSE(check.StoreCopy());
    EXPECT_EQ(testenv::ReadFile(copy), "");
}

TEST(DocumentsCheckTls, UntrustedCertificateFetchesNothing) {
    std::string dir = testenv::MakeTempDir("doctls");
    TlsFiles tls{dir + "/cert.pem", dir + "/key.pem"};
    platform::SpawnOptions quiet;
    quiet.quiet = true;
    auto rc = platform::RunProcess("openssl",
                                   {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", tls.key, "-out",
                                    tls.cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                    "subjectAltName=IP:127.0.0.1"},
                                   60000, quiet);
    ASSERT_TRUE(rc && *rc == 0) << "openssl could not make a certificate";
    PmsServer server(tls);
    ASSERT_TRUE(server.Ready());
    setenv("NO_PROXY", "*", 1);
    setenv("no_proxy", "*", 1);
    server.Behave("/industryinfo/5.html", R"({"text":"new"})");
    std::string copy = dir + "/doc.tmp";
    std::ofstream(copy, std::ios::binary) << "old";
    CDocumentsCheck check(copy);
    EXPECT_FALSE(check.Check(server.BaseUrl() + "/industryinfo/5.html"));
    EXPECT_FALSE(check.StoreCopy());
    EXPECT_EQ(testenv::ReadFile(copy), "old");
    EXPECT_TRUE(server.Requests().empty()) << "no request passes an untrusted certificate";
}
