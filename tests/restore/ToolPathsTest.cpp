#include "restore/ToolPaths.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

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
        EXPECT_EQ(ArchivePathFor(c.backupFile, moment), c.archive);
    }
    EXPECT_EQ(ArchivePathFor("/srv/BAZA.BAK", {2006, 12, 31, 0, 0, 0}),
              "/srv/BAZA_20061231_000000.zip");
}

TEST(ToolPaths, FolderPartsAndSeparators) {
    EXPECT_EQ(FolderPart("/srv/KIT/backup.bak"), "/srv/KIT/");
    EXPECT_EQ(FolderPart("/srv/KIT/"), "/srv/KIT/");
    EXPECT_EQ(FolderPart("backup.bak"), "");
    EXPECT_EQ(FolderWithSeparator("/srv/data"), "/srv/data/");
    EXPECT_EQ(FolderWithSeparator("/srv/data/"), "/srv/data/");
    EXPECT_EQ(SettingsPathIn("/opt/korvane"), "/opt/korvane/backup.ini");
}

} // namespace
} // namespace korvane
