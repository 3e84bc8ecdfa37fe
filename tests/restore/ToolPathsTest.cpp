#include "restore/ToolPaths.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvane {
namespace {

// The path with this system's separator in place of each "/".
std::string native(std::string path) {
    std::replace(path.begin(), path.end(), '/', nativeSeparator());
    return path;
}

TEST(ToolPaths, TheArchiveTakesTheBackupsFolderAndNameWithoutItsLastExtension) {
    const LocalTime moment{2006, 1, 15, 14, 30, 5};
    struct Case {
        std::string backupFile;
        std::string archive;
    };
    const Case cases[] = {
        {"/srv/BAZE DE DATE/BAZA.BAK", "/srv/BAZE DE DATE/BAZA_20060115_143005.zip"},
        {"/srv/BAZA", "/srv/BAZA_20060115_143005.zip"},
        {"/srv/a.b.bak", "/srv/a.b_20060115_143005.zip"},
        {"/srv/v1.2/BAZA", "/srv/v1.2/BAZA_20060115_143005.zip"},
        {"BAZA.bak", "BAZA_20060115_143005.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backupFile);
        EXPECT_EQ(archivePathFor(native(c.backupFile), moment), native(c.archive));
    }
    EXPECT_EQ(archivePathFor(native("/srv/BAZA.BAK"), {2006, 12, 31, 0, 0, 0}),
              native("/srv/BAZA_20061231_000000.zip"));
}

TEST(ToolPaths, FolderPartsAndSeparators) {
    EXPECT_EQ(folderPart(native("/srv/KIT/backup.bak")), native("/srv/KIT/"));
    EXPECT_EQ(folderPart(native("/srv/KIT/")), native("/srv/KIT/"));
    EXPECT_EQ(folderPart("backup.bak"), "");
    EXPECT_EQ(folderWithSeparator(native("/srv/data")), native("/srv/data/"));
    EXPECT_EQ(folderWithSeparator(native("/srv/data/")), native("/srv/data/"));
    EXPECT_EQ(settingsPathIn(native("/opt/korvane")), native("/opt/korvane/backup.ini"));
}

TEST(ToolPaths, WindowsTakesEitherSeparator) {
    if (nativePathStyle() != PathStyle::Windows)
        GTEST_SKIP() << "a Windows path rule";
    const LocalTime moment{2006, 1, 15, 14, 30, 5};
    EXPECT_EQ(archivePathFor("D:/v1.2/BAZA", moment), "D:/v1.2/BAZA_20060115_143005.zip");
    EXPECT_EQ(folderWithSeparator("D:/data/"), "D:/data/");
    EXPECT_EQ(folderPart("D:BAZA.bak"), "D:");
}

} // namespace
} // namespace korvane
