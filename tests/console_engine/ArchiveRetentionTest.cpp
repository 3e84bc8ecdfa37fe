#include "console/engine/ArchiveRetention.h"

#include "platform/FileIO.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UndeletableFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;
using testing::UndeletableFile;
using testing::writeBytes;
using Names = std::vector<std::string>;

const LocalTime kNow{2006, 3, 15, 14, 30, 5};

TEST(ArchiveRetention, OnlyAWholeNumberAboveZeroKeepsDays) {
    struct Case {
        const char* value;
        std::optional<int> days;
    };
    const Case cases[] = {
        {"7", 7},
        {"+30", 30},
        {"1", 1},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"-3", std::nullopt},
        {" 7", std::nullopt},
        {"7 zile", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(keepDaysFrom(c.value), c.days);
    }
}

TEST(ArchiveRetention, OnlyTheDatabasesOwnArchivesPastTheLimitHaveExpired) {
    struct Case {
        const char* name;
        int keepDays;
        LocalTime now;
        bool expired;
    };
    const Case cases[] = {
        {"SALES_20060308_143004.zip", 7, kNow, true},  // seven days and a second
        {"SALES_20060308_143005.zip", 7, kNow, false}, // seven days exactly
        {"SALES_20050101_000000.zip", 7, kNow, true},
        {"SALES_20060315_143005.zip", 7, kNow, false},
        {"SALES_20070101_000000.zip", 7, kNow, false}, // made "later" than now
        {"SALES_20050101_000000.zip", 2147483647, kNow, false},
        {"SALES_20060129_235959.zip", 30, {2006, 2, 28, 23, 59, 59}, false},
        {"SALES_20060129_235958.zip", 30, {2006, 2, 28, 23, 59, 59}, true},
        {"SALES_20240229_120000.zip", 1, {2024, 3, 1, 12, 0, 0}, false},
        {"SALES_20231231_235959.zip", 1, {2024, 1, 2, 0, 0, 0}, true},
        // Not one of SALES's archives.
        {"sales_20050101_000000.zip", 7, kNow, false},
        {"SALES2_20050101_000000.zip", 7, kNow, false},
        {"XSALES_20050101_000000.zip", 7, kNow, false},
        {"SALES_20050101_000000.ZIP", 7, kNow, false},
        {"SALES_20050101_000000.bak", 7, kNow, false},
        {"SALES_20050101_000000.zip.tmp", 7, kNow, false},
        {"SALES_20050101_000000 .zip", 7, kNow, false},
        {"SALES_2005010_000000.zip", 7, kNow, false},
        {"SALES_20051301_000000.zip", 7, kNow, false},
        {"SALES_20050101_000000_20050101_000000.zip", 7, kNow, false},
        {"SALES.zip", 7, kNow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isExpiredArchive(c.name, "SALES", c.keepDays, c.now), c.expired);
    }
    EXPECT_FALSE(isExpiredArchive("SALES_20050101_000000.zip", "SALES_20050101", 7, kNow))
        << "the archive of SALES is not one of a database named SALES_20050101";
    EXPECT_TRUE(isExpiredArchive("O'Brien]_20050101_000000.zip", "O'Brien]", 7, kNow));
}

TEST(ArchiveRetention, RemovesOnlyExpiredArchiveFilesAndTellsWhatItCouldNotRemove) {
#ifdef _WIN32
    GTEST_SKIP() << "links to files are for administrators on Windows";
#endif
    TemporaryFolder folder;
    const Names kept{"SALES_20050102_000000.zip", // the archive just made, whatever its name says
                     "SALES_20060314_000000.zip", "SALES_20050103_000000.bak",
                     "STOCK_20050101_000000.zip", "target.zip"};
    for (const std::string& name : kept)
        writeBytes(folder.file(name), name);
    writeBytes(folder.file("SALES_20050101_000000.zip"), "old");
    fs::create_directory(folder.file("SALES_20050104_000000.zip"));
    fs::create_symlink(folder.file("target.zip"), folder.file("SALES_20050105_000000.zip"));
    writeBytes(folder.file("SALES_20050106_000000.zip"), "held");
    const UndeletableFile held(folder.file("SALES_20050106_000000.zip"));

    const RemovedArchives result =
        removeExpiredArchives(folder.path() + "/", "SALES", 7, kNow, "SALES_20050102_000000.zip");
    EXPECT_EQ(result.removed, Names{folder.file("SALES_20050101_000000.zip")});
    Names left = kept;
    left.insert(left.end(), {"SALES_20050104_000000.zip", "SALES_20050105_000000.zip",
                             "SALES_20050106_000000.zip"});
    EXPECT_THAT(folder.entries(), ::testing::UnorderedElementsAreArray(left));
    if (held.held()) {
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_THAT(result.failures[0],
                    ::testing::StartsWith("Cannot remove '" + folder.file("SALES_20050106")));
    }

    const RemovedArchives unreachable =
        removeExpiredArchives(folder.file("gone/"), "SALES", 7, kNow, "");
    EXPECT_TRUE(unreachable.removed.empty());
    EXPECT_THAT(unreachable.failures,
                ::testing::ElementsAre(::testing::StartsWith("Cannot list the folder")));
}

TEST(ArchiveRetention, AFolderAndADatabaseWithRomanianNamesAreThinnedOutToo) {
    TemporaryFolder folder;
    const std::string romanian = folder.file("Bacău") + "/";
    fs::create_directory(testing::fileSystemPath(romanian));
    for (const char* name : {"Iaşi_20050101_000000.zip", "Iaşi_20060314_000000.zip"})
        writeBytes(romanian + name, name);
    const RemovedArchives result = removeExpiredArchives(romanian, "Iaşi", 7, kNow, "");
    EXPECT_EQ(result.removed, Names{romanian + "Iaşi_20050101_000000.zip"});
    EXPECT_TRUE(result.failures.empty()) << result.failures[0];
    EXPECT_TRUE(fileExists(romanian + "Iaşi_20060314_000000.zip"));
}

} // namespace
} // namespace korvane
