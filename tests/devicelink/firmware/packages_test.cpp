// The package readers against generated packages of every format, good and broken.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "devicelink/firmware/PackageReader.h"
#include "FirmwareFixture.h"

using namespace qxfw;

namespace {

// Checks what the package readers make of generated good and broken packages, both through the
// exported calls and through the readers themselves. ReadPackage finds a package by name, hands
// its UTF-16 path to the path export and returns the error code, after checking that the return
// value is 1 exactly when that code is 0; the code starts at 99, so one left unwritten cannot pass
// for success. One table fixes the verdict for each package, and the tests after it look into
// single records. The last two tests work on bytes in memory, comparing them with the file reader
// and trying bad arguments.
uint32_t ReadPackage(const std::string& name, qxds_kernel_info& info) {
    uint32_t err = 99;
    const std::u16string path = fwtest::U16(fwtest::PackagePath(name));
    const int ok = qxds_get_kernel_info(path.c_str(), &info, &err);
    EXPECT_EQ(ok, err == 0 ? 1 : 0);
    return err;
}

}  // namespace

TEST(Packages, VerdictsOfEveryFormat) {
    ASSERT_FALSE(fwtest::PackageDir().empty()) << "the package generator did not run";
    // In the rows below, 9 is the code for content a reader rejects, 10 for a name whose extension
    // is not known and 15 for a file that is not there. A row with a code other than 0 expects
    // kind 0. The extension alone does not settle the kind: an accepted .efp gives 4 or 5,
    // depending on its content.
    struct Case { const char* name; uint32_t code; uint32_t kind; } cases[] = {
        {"good.pak", 0, 1}, {"good_upper.PAK", 0, 1}, {"good.pk2", 0, 1}, {"pak_boot_absent.pak", 0, 1},
        {"pk2_size_off_by_one.pk2", 9, 0}, {"pak_truncated.pak", 9, 0}, {"pak_present_empty.pak", 9, 0},
        {"good.bin", 0, 2}, {"good.bin3", 0, 2}, {"bin_text1_changed.bin", 9, 0}, {"bin_unknown_tag.bin", 0, 2},
        {"bin_gapped.bin", 0, 2}, {"bin_gapped_sum_crc.bin", 9, 0}, {"bin_into_trailer.bin", 9, 0},
        {"bin_length_wraps.bin", 9, 0}, {"bin_short.bin", 9, 0},
        {"good.zfp", 0, 3}, {"two.names.zfp", 0, 3}, {"zfp_a16_b1.zfp", 9, 0}, {"zfp_a0_b1_exfl.zfp", 0, 3},
        {"zfp_exfl_in_a.zfp", 9, 0}, {"zfp_counts_wrap.zfp", 9, 0}, {"zfp_offset_past_end.zfp", 9, 0},
        {"zfp_length_wraps.zfp", 9, 0}, {"zfp_zero_length.zfp", 9, 0}, {"zfp_truncated.zfp", 9, 0},
        {"zfp_bad_crc.zfp", 9, 0}, {"zfp_trailing_bytes.zfp", 0, 3},
        {"new_kind0_kern_b.efp", 0, 4}, {"new_kind2_kern_b.efp", 9, 0}, {"new_kind2_exfl.efp", 0, 4},
        {"expand_entries.efp", 0, 5}, {"expand_short_name.efp", 9, 0}, {"expand_all_class2.efp", 9, 0},
        {"expand_16_records.efp", 0, 5}, {"expand_17_records.efp", 9, 0}, {"expand_count_huge.efp", 9, 0},
        {"expand_wrong_magic.efp", 9, 0},
        {"noextension", 10, 0}, {"good.txt", 10, 0}, {"missing.zfp", 15, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each row, so that a kind left over from the row before cannot satisfy
        // or spoil the check.
        qxds_kernel_info info{};
        EXPECT_EQ(ReadPackage(c.name, info), c.code);
        EXPECT_EQ(info.package_kind, c.kind);
    }
    uint32_t err = 0;
    EXPECT_EQ(qxds_get_kernel_info(nullptr, nullptr, &err), 0);
    EXPECT_EQ(err, 8u);
}

TEST(Packages, PakAndPk2Records) {
    qxds_kernel_info info{};
    ASSERT_EQ(ReadPackage("good.pak", info), 0u);
    EXPECT_STREQ(info.name, "Pak package name");
    EXPECT_STREQ(info.pak.text2, "text B");
    ASSERT_EQ(info.pak.section_count, 3u);
    EXPECT_EQ(info.pak.sections[0].type, 1u);
    // The first section runs from 2268 to the kernel at 2368, which makes 100 bytes. The kernel's
    // 1500 bytes end at 3868, leaving 700 bytes up to the file size of 4568.
    EXPECT_EQ(info.pak.sections[0].offset, 2268u);
    EXPECT_EQ(info.pak.sections[1].type, 2u);
    EXPECT_EQ(info.pak.sections[1].length, 1500u);
    EXPECT_EQ(info.kernel_offset, 2368u);
    EXPECT_EQ(info.kernel_length, 1500u);
    EXPECT_EQ(info.pak.file_size, 4568u);

    // The same record is passed again without clearing it, so the count must drop from 3 to 2 and
    // nothing of the first package may show through.
    ASSERT_EQ(ReadPackage("pak_boot_absent.pak", info), 0u);
    ASSERT_EQ(info.pak.section_count, 2u);  // the boot length field alone does not make a section
    // Sections are packed from index 0: without the boot section, type 2 moves to the front. Look
    // for a section by its type, not by its index.
    EXPECT_EQ(info.pak.sections[0].type, 2u);

    ASSERT_EQ(ReadPackage("good.pk2", info), 0u);
    // Both offsets lie 8 bytes lower than in good.pak (2260 against 2268, 2360 against 2368), so
    // the distance between them is still 100.
    EXPECT_EQ(info.pak.sections[0].offset, 2260u);
    EXPECT_EQ(info.kernel_offset, 2360u);
}

TEST(Packages, BinZfpAndNewRecords) {
    qxds_kernel_info info{};
    ASSERT_EQ(ReadPackage("bin_unknown_tag.bin", info), 0u);
    ASSERT_EQ(info.bin.section_count, 1u);  // unknown tag and byte 13 set do not count
    EXPECT_EQ(info.bin.sections[0].type, 2u);
    EXPECT_STREQ(info.bin.text5, "Bin text five");
    EXPECT_EQ(info.bin.image_size, 2998u - 588u);

    ASSERT_EQ(ReadPackage("good.zfp", info), 0u);
    EXPECT_EQ(info.zfp.count_a, 2u);
    EXPECT_EQ(info.zfp.count_b, 1u);
    EXPECT_EQ(info.zfp.single_run, 1u);
    // Counts of 2 and 1 make three sections, so index 2 is the last of them.
    EXPECT_EQ(info.zfp.sections[2].type, 3u);
    EXPECT_EQ(info.zfp.sections[2].extra, 9998u);
    EXPECT_EQ(info.kernel_offset, 1024u);
    EXPECT_STREQ(info.name, "Zfp package");

    ASSERT_EQ(ReadPackage("new_kind0_kern_b.efp", info), 0u);
    EXPECT_STREQ(info.efp_new.product_name, "VX-100");
    EXPECT_STREQ(info.efp_new.cpn, "CPN-7");
    EXPECT_EQ(info.efp_new.sections[1].type, 2u);
}

TEST(Packages, ExpandEntries) {
    qxds_kernel_info info{};
    ASSERT_EQ(ReadPackage("expand_entries.efp", info), 0u);
    const auto& x = info.efp_expand;
    EXPECT_STREQ(x.min_version, "V1.00.00");
    EXPECT_STREQ(x.product_name, "VX-200");
    ASSERT_EQ(x.entry_count, 3u);  // class '2' and a non-zero word at 272 are skipped
    // Kept entries close up over the skipped ones, so the indexes 0 to 2 have no gaps. An entry
    // without a target gives an empty string and number 0.
    EXPECT_EQ(x.entries[0].type, 4u);
    EXPECT_STREQ(x.entries[0].target, "");
    EXPECT_EQ(x.entries[0].number, 0u);
    EXPECT_EQ(x.entries[1].type, 2u);
    EXPECT_STREQ(x.entries[1].target, "s");
    EXPECT_EQ(x.entries[1].number, 9998u);
    EXPECT_STREQ(x.entries[1].module, "HANDLE");
    EXPECT_EQ(x.entries[2].type, 3u);
    EXPECT_STREQ(x.entries[2].target, "b");
    EXPECT_EQ(x.entries[2].number, 12u);
    EXPECT_EQ(info.kernel_length, 300u);
}

// Every package gives the same verdict and the same record read from its file and
// from memory.
TEST(Packages, FileAndMemoryReadersAgree) {
    for (const auto& entry : std::filesystem::directory_iterator(fwtest::PackageDir())) {
        const std::string path = entry.path().string();
        const int32_t type = FileTypeOfPath(path);
        // Type 0 means that the name is not one of a package, so there is no reader to choose for
        // it.
        if (type == 0) continue;
        SCOPED_TRACE(path);
        const std::string bytes = fwtest::ReadFile(path);
        const MemorySource memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const FileSource file(path);
        // Both records start out zeroed because memcmp below compares them whole, including fields
        // that the reader of this format does not fill.
        qxds_kernel_info fromFile{}, fromMemory{};
        bool okFile = false, okMemory = false;
        switch (type) {
        case kFilePak: case kFilePk2:
            okFile = ReadPak(file, type == kFilePk2, &fromFile);
            okMemory = ReadPak(memory, type == kFilePk2, &fromMemory);
            break;
        case kFileBin: okFile = ReadBin(file, &fromFile); okMemory = ReadBin(memory, &fromMemory); break;
        // Both .zfp and .efp land here, told apart by the flag. Expand packages take this path
        // too; what counts is that the two sources agree, not which verdict they give.
        default:
            okFile = ReadZfp(file, type == kFileEfp, &fromFile);
            okMemory = ReadZfp(memory, type == kFileEfp, &fromMemory);
        }
        EXPECT_EQ(okFile, okMemory);
        // Records are compared only for accepted packages; what a reader leaves in the record when
        // it rejects one is not fixed here.
        if (okFile && okMemory) {
            EXPECT_EQ(std::memcmp(&fromFile, &fromMemory, sizeof fromFile), 0);
        }
        if (type != kFileEfp) {
            qxds_kernel_info exported{};
            uint32_t err = 0;
            qxds_get_kernel_data_info(bytes.data(), static_cast<uint32_t>(bytes.size()), type, &exported, &err);
            // Rejected content must give 9 and nothing else. An empty package file would not fit
            // this check, since the export answers a size of 0 with 8.
            EXPECT_EQ(err, okFile ? 0u : 9u);
            if (okFile) {
                EXPECT_EQ(std::memcmp(&fromFile, &exported, sizeof exported), 0);
            }
        }
    }
}

TEST(Packages, DataExportChecksItsArguments) {
    const std::string bytes = fwtest::ReadFile(fwtest::PackagePath("good.zfp"));
    qxds_kernel_info info{};
    uint32_t err = 0;
    EXPECT_EQ(qxds_get_kernel_data_info(bytes.data(), static_cast<uint32_t>(bytes.size()), 5, &info, &err), 0);
    EXPECT_EQ(err, 10u);
    // A valid pointer with size 0 and a null pointer with a size each give 8 on their own.
    EXPECT_EQ(qxds_get_kernel_data_info(bytes.data(), 0, 4, &info, &err), 0);
    EXPECT_EQ(err, 8u);
    EXPECT_EQ(qxds_get_kernel_data_info(nullptr, 10, 4, &info, &err), 0);
    EXPECT_EQ(err, 8u);
    EXPECT_EQ(qxds_get_kernel_data_info(bytes.data(), static_cast<uint32_t>(bytes.size()), 4, &info, &err), 1);
    // The type passed in and the kind reported are numbered differently: type 4 comes back as
    // package_kind 3.
    EXPECT_EQ(info.package_kind, 3u);
}
