// What the firmware chooser shows of a file, and the device a package names.
#include "UpgradeFixture.h"
#include "batch/KernelInfoText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/arrstr.h>

namespace {

class KernelInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testenv::MakeTempDir("kernel-info");
        upgradetest::MakeFirmwareFiles(
            dir_, {{"x.PK2", "m.pak(pk2=True, texts=('FW 3.1', 'HW B2', 'DEC 7'))"},
                   {"x.bin3", "m.bin_package([('kern', 2, 1500, 0, 0)], texts=('V2.1.0', 'HW-7', '2024-05-01', "
                              "'SPX-1', 'ABC-100 scanner'))"},
                   {"x.zfp", "m.zfp([('kern', 14, 1200, 0)], [])"},
                   {"x.ifp", "b'PK not really a package'"},
                   {"unreadable.bin", "b'uVEX' + bytes(100)"},
                   {"noextension", "m.pak()"}});
    }
    wxString Path(const char* name) const { return wxString::FromUTF8((dir_ + "/" + name).c_str()); }
    std::string dir_;
};

}  // namespace

TEST_F(KernelInfoTest, ShowsThreeLinesForAPackageAndFiveForAnImage) {
    struct Case {
        const char* file;
        int kind;
        const char* text;
    } cases[] = {
        {"x.PK2", kKernelInfoPackage, "firmwareVersion: FW 3.1\r\n hardwareVersion: HW B2\r\n decoderVersion: DEC 7\r\n"},
        {"x.bin3", kKernelInfoImage,
         "version: V2.1.0\r\n hardwareName: HW-7\r\n productInfo: ABC-100 scanner\r\n date: 2024-05-01\r\n"
         " specialInfo: SPX-1\r\n"},
        {"x.ifp", kKernelInfoNone, ""},
        {"x.zfp", kKernelInfoNone, ""},
        {"unreadable.bin", kKernelInfoImage, ""},
        {"noextension", kKernelInfoNone, ""},
        {"missing.bin", kKernelInfoImage, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(KernelInfoKindForPath(Path(c.file)), c.kind);
        EXPECT_EQ(ShowKernelInfo(Path(c.file), KernelInfoKindForPath(Path(c.file))), wxString::FromUTF8(c.text));
    }
    // Kind none shows nothing even for a file the library could read.
    EXPECT_EQ(ShowKernelInfo(Path("x.PK2"), kKernelInfoNone), wxString());
    EXPECT_EQ(ShowKernelInfo(wxString(), kKernelInfoImage), wxString());
}

TEST_F(KernelInfoTest, SelectionReadsAFileOnceAndEmptiesForFolders) {
    CKernelInfoSelection selection;
    EXPECT_TRUE(selection.Select(Path("x.bin3")));
    EXPECT_TRUE(selection.Text().StartsWith(wxT("version: V2.1.0\r\n")));
    EXPECT_EQ(selection.ReadCount(), 1);
    EXPECT_FALSE(selection.Select(Path("x.bin3")));  // the same file again: nothing read
    EXPECT_EQ(selection.ReadCount(), 1);

    ASSERT_EQ(::mkdir((dir_ + "/sub.bin").c_str(), 0700), 0);
    struct Case {
        const char* what;
        wxString path;
    } emptying[] = {{"a folder, even one named like a firmware file", Path("sub.bin")},
                    {"a file without extension", Path("noextension")},
                    {"no selection", wxString()}};
    for (const auto& c : emptying) {
        SCOPED_TRACE(c.what);
        selection.Select(Path("x.PK2"));
        EXPECT_FALSE(selection.Text().empty());
        EXPECT_TRUE(selection.Select(c.path));
        EXPECT_TRUE(selection.Text().empty());
    }
    // Back to a file shown before the panel was emptied: it is read again.
    const int reads = selection.ReadCount();
    EXPECT_TRUE(selection.Select(Path("x.PK2")));
    EXPECT_EQ(selection.ReadCount(), reads + 1);
    EXPECT_TRUE(selection.Select(Path("x.zfp")));  // listed by the filter, but shows nothing
    EXPECT_TRUE(selection.Text().empty());
}

TEST_F(KernelInfoTest, OnlyImagesAndZfpPackagesNameTheirDevice) {
    struct Case {
        const char* file;
        const char* name;
    } cases[] = {{"x.bin3", "ABC-100 scanner"}, {"x.zfp", "text two"}, {"x.PK2", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        qxds_kernel_info info;
        ASSERT_TRUE(ReadKernelInfo(Path(c.file), &info));
        EXPECT_EQ(PackageDeviceName(info), wxString::FromUTF8(c.name));
    }
}

TEST(FirmwareFilter, ListsTheFamiliesInOrder) {
    wxArrayString parts = wxSplit(FirmwareFileFilter(), '|', '\0');
    ASSERT_EQ(parts.size(), 12u);
    EXPECT_EQ(parts[0], wxT("(*.bin;*.bin2;*.bin3;*.pak;*.pk2;*.zfp;*.ifp)"));
    EXPECT_EQ(parts[1], wxT("*.bin;*.bin2;*.bin3;*.pak;*.pk2;*.zfp;*.ifp"));
    EXPECT_EQ(parts[8], wxT("(*.ifp)"));
    EXPECT_EQ(parts[10], wxT("All Files (*.*)"));
    EXPECT_EQ(parts[11], wxT("*.*"));
}
