// "Back-up", "Shrink" and "Delete" against the stand-in server, with real files and archives.
#include "tests/restore/RestoreToolTesting.h"
#include "tests/support/ArchiveCheck.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Umask.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sys/stat.h>

namespace korvane::testing {
namespace {

const char* const kBackedUp = "Backup-ul a fost realizat cu succes.";
const char* const kOverwrite = "Fisierul de back-up exista\r\nDoriti sa-l suprascrieti?";
const char* const kChoose = "Alegeti o baza de date.";
const Settings kLines{"CaleFisiereBD=/old/data/", "CaleFisierBak=/old/a.bak",
                      "DataBases=SALES,STOCK"};

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

class BackUpActionsTest : public RestoreToolFixture {
protected:
    void SetUp() override {
        start({.databases = {"SALES", "Vanz]ari'2006"}}, kLines);
        enterBackUpMode();
        view.backupFileText = backupFile;
    }

    bool settingsWritten() const {
        return GetSetting(splitSettingsLines(settingsFile()), "CaleFisierBak") == backupFile;
    }

    // Keeps a copy of the backup file as it is when packing starts, to compare the archive's
    // entry with.
    std::string copyBeforePacking() {
        const std::string copy = folder.file("copy");
        host.onLongOperation = [this, copy] {
            if (exists(backupFile))
                testing::writeBytes(copy, testing::readBytes(backupFile));
        };
        return copy;
    }

    bool holdsBackupOf(const std::string& dbName) const {
        return StandinServer::backedUpDatabase(backupFile) == dbName;
    }

    std::string backupFile = folder.file("BAZA.BAK");
};

TEST_F(BackUpActionsTest, BacksUpToANewFileWithoutAsking) {
    view.databaseText = "SALES";
    act([&] { tool->sbBackUpClick(); });
    EXPECT_TRUE(host.questions().empty());
    EXPECT_EQ(host.messages(), StringList{kBackedUp});
    EXPECT_TRUE(holdsBackupOf("SALES"));
    EXPECT_TRUE(settingsWritten());
}

TEST_F(BackUpActionsTest, AnExistingFileIsOverwrittenOnlyAfterYes) {
    view.databaseText = "SALES";
    writeBytes(backupFile, "old content");
    host.queueAnswer(false);
    act([&] { tool->sbBackUpClick(); });
    EXPECT_EQ(host.questions(), StringList{kOverwrite});
    EXPECT_TRUE(host.messages().empty());
    EXPECT_EQ(readBytes(backupFile), "old content");
    EXPECT_FALSE(settingsWritten());

    host.queueAnswer(true);
    act([&] { tool->sbBackUpClick(); });
    EXPECT_EQ(host.messages(), StringList{kBackedUp});
    EXPECT_TRUE(holdsBackupOf("SALES"));
    EXPECT_TRUE(settingsWritten());
}

TEST_F(BackUpActionsTest, WithZipTheBackupGoesIntoATimeStampedArchiveAndIsRemoved) {
    view.databaseText = "SALES";
    view.zip = true;
    const std::string packed = copyBeforePacking();
    act([&] { tool->sbBackUpClick(); });
    EXPECT_EQ(host.messages(), StringList{kBackedUp});
    EXPECT_FALSE(exists(backupFile));
    EXPECT_EQ(StandinServer::backedUpDatabase(packed), "SALES");
    const std::string archive = folder.file("BAZA_20060115_143005.zip");
    EXPECT_TRUE(archiveHolds(archive, {{"BAZA.BAK", packed}}));
    EXPECT_TRUE(settingsWritten());
    EXPECT_EQ(history(),
              (HistoryLines{{"2006-01-15 14:30:05", "KorvaneRestore", "Back-up", "SALES", "OK",
                             "bak=" + backupFile + "; shrink=0s; backup=0s; bak_octeti=" +
                                 std::to_string(std::filesystem::file_size(packed)) +
                                 "; arhivare=0s; arhiva=" + archive + "; arhiva_octeti=" +
                                 std::to_string(std::filesystem::file_size(archive))}}));

    // Overwriting later packs into a new archive named for the new moment.
    const std::string first = readBytes(packed);
    clock.advance(std::chrono::seconds(61));
    host.queueAnswer(true);
    writeBytes(backupFile, "old content");
    act([&] { tool->sbBackUpClick(); });
    EXPECT_EQ(host.questions(), StringList{kOverwrite});
    EXPECT_EQ(StandinServer::backedUpDatabase(packed), "SALES");
    EXPECT_TRUE(archiveHolds(folder.file("BAZA_20060115_143106.zip"), {{"BAZA.BAK", packed}}));
    writeBytes(packed, first);
    EXPECT_TRUE(archiveHolds(archive, {{"BAZA.BAK", packed}}));
}

#ifndef _WIN32 // modes and the umask as Linux has them
unsigned modeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A backup holds every row of its database: the server's backup file and the archive let in the
// owner and the group only.
TEST_F(BackUpActionsTest, TheBackupAndItsArchiveAreTheOwnersAndTheGroupsOnlyWhateverTheUmask) {
    view.databaseText = "SALES";
    for (const mode_t mask : {mode_t{022}, mode_t{002}}) {
        SCOPED_TRACE(mask);
        const Umask umask(mask);
        std::filesystem::remove(backupFile);
        view.zip = false;
        act([&] { tool->sbBackUpClick(); });
        EXPECT_EQ(modeOf(backupFile), 0640u);

        std::filesystem::remove(backupFile);
        view.zip = true;
        unsigned packedMode = 0;
        host.onLongOperation = [&] {
            if (packedMode == 0)
                packedMode = modeOf(backupFile);
        };
        act([&] { tool->sbBackUpClick(); });
        EXPECT_EQ(packedMode, 0640u) << "while it is packed";
        const std::string archive = folder.file("BAZA_20060115_143005.zip");
        EXPECT_EQ(modeOf(archive), 0640u);
        std::filesystem::remove(archive);
        host.onLongOperation = {};
    }
    EXPECT_EQ(host.messages(), StringList(4, kBackedUp));
}
#endif

TEST_F(BackUpActionsTest, ABackupThatCouldNotBePackedStaysAndTheOperatorIsTold) {
    KORVANE_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    view.databaseText = "SALES";
    view.zip = true;
    {
        const FileSizeLimit diskFull(4096); // backup.ini fits, the archive does not
        act([&] { tool->sbBackUpClick(); });
    }
    EXPECT_EQ(host.messages(), StringList{"A intervenit o eroare. Verificati parametrii!"});
    EXPECT_TRUE(holdsBackupOf("SALES"));
    EXPECT_FALSE(exists(folder.file("BAZA_20060115_143005.zip")));
    EXPECT_TRUE(settingsWritten());
    const HistoryLine line = lastLine();
    EXPECT_EQ(line[2], "EROARE") << "the operator is told only that it failed; the history why";
    EXPECT_THAT(line[3], ::testing::HasSubstr("; eroare=Backup-ul nu a putut fi arhivat ("));
    EXPECT_THAT(line[3],
                ::testing::EndsWith("). | Fisierul de backup a fost pastrat: | " + backupFile));
}

TEST_F(BackUpActionsTest, ABackupWhoseArchiveDoesNotReadBackAsItStays) {
    view.databaseText = "SALES";
    view.zip = true;
    FaultyDisk disk(FaultyDisk::Fault::DamagedByte, 100000);
    tool->zip().setOutputSeam(disk.seam());
    act([&] { tool->sbBackUpClick(); });
    EXPECT_TRUE(disk.struck());
    EXPECT_EQ(host.messages(), StringList{"A intervenit o eroare. Verificati parametrii!"});
    EXPECT_TRUE(holdsBackupOf("SALES"));
    EXPECT_FALSE(exists(folder.file("BAZA_20060115_143005.zip")));
}

TEST_F(BackUpActionsTest, AFailedShrinkOrBackupIsShownAndNothingIsSaved) {
    struct Case {
        const char* fault;
        std::string message;
    };
    const Case cases[] = {
        {"fail shrink 5030 The database could not be exclusively locked.",
         "The database could not be exclusively locked."},
        {"fail backup 3201 Cannot open backup device.", "Cannot open backup device."},
    };
    view.databaseText = "SALES";
    view.zip = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        server->setFaults({c.fault});
        act([&] { tool->sbBackUpClick(); });
        EXPECT_THAT(host.messages().back(), ::testing::StartsWith(c.message));
        EXPECT_FALSE(exists(backupFile));
        EXPECT_FALSE(settingsWritten());
        const HistoryLine line = lastLine();
        EXPECT_EQ(line[2], "EROARE");
        EXPECT_THAT(line[3], ::testing::HasSubstr("; eroare=" + c.message));
    }
    EXPECT_EQ(folder.entries(), (StringList{"backup.ini", "istoric.log"}));
}

TEST_F(BackUpActionsTest, ShrinkSaysSoOrShowsTheServersText) {
    view.databaseText = "SALES";
    act([&] { tool->sbShrinkClick(); });
    EXPECT_EQ(host.messages(), StringList{"Shrink-ul a fost realizat cu succes."});
    EXPECT_TRUE(settingsWritten());

    server->setFaults({"fail shrink 5030 The database could not be exclusively locked."});
    writeBytes(settingsPath, "");
    act([&] { tool->sbShrinkClick(); });
    EXPECT_EQ(host.messages().back(), "The database could not be exclusively locked.");
    EXPECT_EQ(settingsFile(), "");
    const HistoryLines lines = history();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(HistoryLine(lines[0].begin() + 2, lines[0].end()),
              (HistoryLine{"Shrink", "SALES", "OK", "shrink=0s"}));
    EXPECT_EQ(lastLine(),
              (HistoryLine{"Shrink", "SALES", "EROARE",
                           "shrink=0s; eroare=The database could not be exclusively locked."}));
}

TEST_F(BackUpActionsTest, ThePasswordInTheBoxNeverReachesTheHistory) {
    view.databaseText = "SALES";
    view.passwordText = "S3cret!";
    server->setFaults({"fail shrink 5030 Lock held by 'S3cret!'."});
    act([&] { tool->sbShrinkClick(); });
    EXPECT_EQ(lastLine(),
              (HistoryLine{"Shrink", "SALES", "EROARE", "shrink=0s; eroare=Lock held by '***'."}));
}

TEST_F(BackUpActionsTest, DeleteAsksTwiceThenDrops) {
    const std::string question =
        "Baza de date SALES va fi stearsa definitiv!\r\nDoriti sa continuati?";
    view.databaseText = "SALES";
    for (const std::vector<bool>& answers : {std::vector<bool>{false}, {true, false}}) {
        for (bool answer : answers)
            host.queueAnswer(answer);
        act([&] { tool->sbDeleteClick(); });
        EXPECT_TRUE(server->database("SALES"));
    }
    EXPECT_EQ(host.questions(), StringList(3, question));
    EXPECT_TRUE(host.messages().empty());
    EXPECT_FALSE(settingsWritten());
    EXPECT_TRUE(history().empty()) << "an action called off leaves no line";

    const std::string dataFile = server->database("SALES")->dataFiles[0];
    host.queueAnswer(true);
    host.queueAnswer(true);
    act([&] { tool->sbDeleteClick(); });
    EXPECT_EQ(host.messages(), StringList{"Baza de date SALES a fost stearsa !"});
    EXPECT_FALSE(server->database("SALES"));
    EXPECT_FALSE(exists(dataFile));
    EXPECT_TRUE(settingsWritten());
    // The dropped name stays in the box; dropping it again gives the server's answer.
    EXPECT_EQ(view.items.size(), 6u);
    host.queueAnswer(true);
    host.queueAnswer(true);
    act([&] { tool->sbDeleteClick(); });
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_NE(host.messages().back().find("SALES"), std::string::npos);
    const HistoryLines lines = history();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(HistoryLine(lines[0].begin() + 2, lines[0].end()),
              (HistoryLine{"Delete", "SALES", "OK", ""}));
    EXPECT_EQ(lines[1][4], "EROARE");
}

TEST_F(BackUpActionsTest, NamesHoldingBracketsAndQuotesAreBackedUpShrunkAndDropped) {
    const std::string name = "Vanz]ari'2006";
    view.databaseText = name;
    backupFile = folder.file("o'ferta].bak");
    view.backupFileText = backupFile;
    act([&] { tool->sbBackUpClick(); });
    act([&] { tool->sbShrinkClick(); });
    host.queueAnswer(true);
    host.queueAnswer(true);
    act([&] { tool->sbDeleteClick(); });
    EXPECT_EQ(host.messages(), (StringList{kBackedUp, "Shrink-ul a fost realizat cu succes.",
                                           "Baza de date " + name + " a fost stearsa !"}));
    EXPECT_TRUE(exists(backupFile));
    EXPECT_FALSE(server->database(name));
}

TEST_F(BackUpActionsTest, EveryActionAsksForADatabaseWhenNoneIsChosen) {
    writeBytes(settingsPath, "");
    for (void (RestoreTool::*action)() :
         {&RestoreTool::sbBackUpClick, &RestoreTool::sbShrinkClick, &RestoreTool::sbDeleteClick})
        act([&] { (tool.get()->*action)(); });
    EXPECT_EQ(host.messages(), StringList(3, kChoose));
    EXPECT_TRUE(host.questions().empty());
    EXPECT_EQ(settingsFile(), "");
    EXPECT_EQ(folder.entries(), (StringList{"backup.ini", "istoric.log"}));
    for (const HistoryLine& line : history())
        EXPECT_EQ(HistoryLine(line.begin() + 3, line.end()),
                  (HistoryLine{"", "EROARE", "eroare=Alegeti o baza de date."}));
    EXPECT_EQ(history().size(), 3u);
}

} // namespace
} // namespace korvane::testing
