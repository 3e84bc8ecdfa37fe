#include "platform/FileStatus.h"

#include "platform/DosDateTime.h"
#include "platform/TextCase.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace korvane {
namespace {

using testing::TemporaryFolder;
using testing::writeBytes;

TEST(FileStatus, MapsPosixFilesToTheirAttributes) {
    TemporaryFolder folder;
    writeBytes(folder.file("plain.bak"), "12345");
    writeBytes(folder.file("locked.bak"), "");
    ::chmod(folder.file("locked.bak").c_str(), 0444);
    writeBytes(folder.file(".hidden.bak"), "");
    std::filesystem::create_directory(folder.file("sub"));
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"plain.bak", 0x20}, {"locked.bak", 0x21}, {".hidden.bak", 0x22}, {"sub", 0x10}};
    for (const auto& [name, attributes] : cases) {
        const auto status = fileStatus(folder.file(name));
        ASSERT_TRUE(status) << name;
        EXPECT_EQ(status->attributes, attributes) << name;
    }
    EXPECT_EQ(fileStatus(folder.file("plain.bak"))->size, 5u);
    EXPECT_FALSE(fileStatus(folder.file("missing")));
    EXPECT_TRUE(volumeIsReadable(folder.file("missing/deeper/x.zip")));
}

TEST(DosDateTime, PacksLocalTimeWithTwoSecondSteps) {
    struct Case {
        LocalTime local;
        std::uint32_t packed;
    };
    const Case cases[] = {
        {{2006, 3, 15, 14, 30, 5}, (26u << 9 | 3u << 5 | 15u) << 16 | (14u << 11 | 30u << 5 | 2u)},
        {{1980, 1, 1, 0, 0, 0}, (1u << 5 | 1u) << 16},
        {{1975, 6, 1, 12, 0, 0}, (1u << 5 | 1u) << 16}, // before 1980: its first moment
        {{2107, 12, 31, 23, 59, 59},
         (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dosDateTime(fromLocalTime(c.local)), c.packed) << c.local.year;
}

TEST(FoldCase, ComparesNamesWithoutRegardToCase) {
    EXPECT_EQ(foldCase("SALES_20060315.BAK"), foldCase("sales_20060315.bak"));
    EXPECT_EQ(foldCase("BAZ\xC4\x82.bak"), "baz\xC4\x83.bak"); // Ă and ă
    EXPECT_EQ(foldCase("\xFF\xC4"), "\xFF\xC4");               // not UTF-8: kept
}

} // namespace
} // namespace korvane
