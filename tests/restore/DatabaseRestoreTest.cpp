// "Restore" against the stand-in server, with real backup files and folders.
#include "common/SqlError.h"
#include "platform/FileError.h"
#include "platform/Paths.h"
#include "tests/restore/RestoreToolTesting.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace korvane::testing {
namespace {

const char* const kRestoreQuestion = "Baza de date exista\r\nDoriti sa fie restaurata?";
const char* const kFolderQuestion =
    "Folderul pentru fisierele bazei de date nu exista\r\n Doriti sa fie creat?";
const char* const kRestored = "Baza de date a fost restaurata.";
const Settings kLines{"CaleFisiereBD=/old/data/", "CaleFisierBak=/old/a.bak",
                      "DataBases=SALES,STOCK", "TipServer=2000"};

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

class DatabaseRestoreTest : public RestoreToolFixture {
protected:
    // The stand-in with SALES (backed up into sales.bak) and Hr; the window names dbName, an
    // existing data folder and the backup.
    void prepare(const std::string& dbName, StandinOptions options = {}) {
        options.databases = {"SALES", "Hr"};
        start(std::move(options), kLines);
        backupFile = backupOf("SALES", "sales.bak");
        std::filesystem::remove_all(dataFolder);
        std::filesystem::create_directory(dataFolder);
        view.databaseText = dbName;
        view.databaseFolderText = dataFolder;
        view.backupFileText = backupFile;
        view.userText = "sa";
    }

    void expectSettingsUntouched() {
        EXPECT_EQ(settingsFile(),
                  joinSettingsLines(kLines) + "Server=" + server->serverName() + "\r\n");
    }

    void expectFilesIn(const std::string& folder, const std::string& dbName) {
        const auto database = server->database(dbName);
        ASSERT_TRUE(database);
        EXPECT_EQ(database->name, dbName);
        const std::string dataFile = folder + "/" + dbName + "_DATA.MDF";
        const std::string logFile = folder + "/" + dbName + "_LOG.LDF";
        EXPECT_EQ(database->dataFiles, StringList{server->pathOnServer(dataFile)});
        EXPECT_EQ(database->logFiles, StringList{server->pathOnServer(logFile)});
        EXPECT_TRUE(exists(dataFile));
        EXPECT_TRUE(exists(logFile));
    }

    std::string dataFolder = folder.file("data");
    std::string backupFile;
};

TEST_F(DatabaseRestoreTest, ANewDatabaseIsPutInTheFolderWithOrWithoutItsSeparator) {
    for (const char* separator : {"", "/"}) {
        SCOPED_TRACE(separator);
        prepare("NOU");
        view.databaseFolderText = dataFolder + separator;
        host.queueAnswer(true);
        act([&] { tool->sbRestoreClick(); });

        EXPECT_EQ(host.questions(), StringList{kRestoreQuestion});
        EXPECT_EQ(host.messages(), StringList{kRestored});
        expectFilesIn(dataFolder, "NOU");
        EXPECT_EQ(server->database("NOU")->recoveryModel, "SIMPLE");
        const Settings saved = splitSettingsLines(settingsFile());
        EXPECT_EQ(GetSetting(saved, "CaleFisiereBD"), dataFolder + separator);
        EXPECT_EQ(GetSetting(saved, "CaleFisierBak"), backupFile);
        EXPECT_EQ(GetSetting(saved, "DataBases"), "SALES,STOCK,NOU");
        // The tool adds this system's separator when the box has none.
        const std::string joint = *separator ? separator : std::string(1, nativeSeparator());
        EXPECT_EQ(lastLine(), (HistoryLine{"Restore", "NOU", "OK",
                                           "bak=" + backupFile + "; date=" + dataFolder + joint +
                                               "NOU_DATA.MDF; log=" + dataFolder + joint +
                                               "NOU_LOG.LDF; restore=0s"}));
        host = InlineHost();
    }
}

TEST_F(DatabaseRestoreTest, RestoresThroughTheTlsOfEachServerGeneration) {
    for (const auto& [tls, profile] : {std::pair{"login-only", "tls1.2"},
                                       {"forced", "tls1.2"},
                                       {"login-only", "tls1.0"},
                                       {"forced", "tls1.0"}}) {
        SCOPED_TRACE(std::string(tls) + " " + profile);
        prepare("NOU", {.tls = tls, .tlsProfile = profile});
        host.queueAnswer(true);
        act([&] { tool->sbRestoreClick(); });

        EXPECT_EQ(host.messages(), StringList{kRestored});
        expectFilesIn(dataFolder, "NOU");
        host = InlineHost();
    }
}

TEST_F(DatabaseRestoreTest, NoToTheRestoreQuestionLeavesTheNewEmptyDatabaseSizedForTheServer) {
    // Where the chosen size is below what the server's model needs (error 1803), the database is
    // made at the server's own minimum.
    struct Case {
        const char* release;
        bool choice2005;
        std::uintmax_t dataMegabytes;
        std::uintmax_t logMegabytes;
    };
    for (const Case& c : {Case{"2000", false, 1, 1}, Case{"2005", true, 2, 1},
                          Case{"2005", false, 2, 1}, Case{"2022", true, 8, 8}}) {
        SCOPED_TRACE(std::string(c.release) + (c.choice2005 ? ", 2005 chosen" : ", 2000 chosen"));
        prepare("NOU", {.version = c.release});
        view.server2005 = c.choice2005;
        host.queueAnswer(false);
        act([&] { tool->sbRestoreClick(); });

        EXPECT_EQ(host.questions(), StringList{kRestoreQuestion});
        EXPECT_TRUE(host.messages().empty());
        expectFilesIn(dataFolder, "NOU");
        EXPECT_EQ(std::filesystem::file_size(dataFolder + "/NOU_DATA.MDF"),
                  c.dataMegabytes * 1024u * 1024u);
        EXPECT_EQ(std::filesystem::file_size(dataFolder + "/NOU_LOG.LDF"),
                  c.logMegabytes * 1024u * 1024u);
        expectSettingsUntouched();
        EXPECT_TRUE(history().empty()) << "a restore called off leaves no line";
        host = InlineHost();
    }
}

TEST_F(DatabaseRestoreTest, AnExistingDatabaseIsReplacedFromAnotherOnesBackupWithoutCreation) {
    prepare("Hr");
    host.queueAnswer(true);
    act([&] { tool->sbRestoreClick(); });

    EXPECT_EQ(host.messages(), StringList{kRestored});
    expectFilesIn(dataFolder, "Hr");
    EXPECT_EQ(GetSetting(splitSettingsLines(settingsFile()), "DataBases"), "SALES,STOCK,Hr");

    // A name already remembered is not added again, nor one restored twice.
    host.queueAnswer(true);
    view.databaseText = "SALES";
    act([&] { tool->sbRestoreClick(); });
    host.queueAnswer(true);
    view.databaseText = "Hr";
    act([&] { tool->sbRestoreClick(); });
    EXPECT_EQ(host.messages(), (StringList{kRestored, kRestored, kRestored}));
    EXPECT_EQ(GetSetting(splitSettingsLines(settingsFile()), "DataBases"), "SALES,STOCK,Hr");
}

TEST_F(DatabaseRestoreTest, AMissingFolderIsCreatedOnlyWhenTheOperatorSaysYes) {
    prepare("NOU");
    const std::string missing = folder.file("new/nested/data");
    view.databaseFolderText = missing;
    host.queueAnswer(false);
    act([&] { tool->sbRestoreClick(); });
    EXPECT_EQ(host.questions(), StringList{kFolderQuestion});
    EXPECT_FALSE(exists(folder.file("new")));
    EXPECT_FALSE(server->database("NOU"));
    expectSettingsUntouched();

    host = InlineHost();
    host.queueAnswer(true);
    host.queueAnswer(true);
    act([&] { tool->sbRestoreClick(); });
    EXPECT_EQ(host.questions(), (StringList{kFolderQuestion, kRestoreQuestion}));
    EXPECT_EQ(host.messages(), StringList{kRestored});
    expectFilesIn(missing, "NOU");
    // The server writes there as its own account, through the folder's group.
    EXPECT_EQ(std::filesystem::status(missing).permissions() & std::filesystem::perms::group_write,
              std::filesystem::perms::group_write);
}

TEST_F(DatabaseRestoreTest, AnEmptyFolderCannotBeCreatedAndEndsTheRestoreWithThatFailure) {
    prepare("NOU");
    view.databaseFolderText = "";
    host.queueAnswer(true);
    act([&] { EXPECT_THROW(tool->sbRestoreClick(), FileError); });
    EXPECT_TRUE(host.messages().empty());
    EXPECT_FALSE(server->database("NOU"));
    expectSettingsUntouched();
    EXPECT_EQ(lastLine(), (HistoryLine{"Restore", "NOU", "EROARE",
                                       "eroare=Cannot create the folder '': " +
                                           std::string(std::strerror(ENOENT))}));
}

TEST_F(DatabaseRestoreTest, AMissingBackupFileIsNamedBeforeTheServerIsAsked) {
    prepare("NOU");
    for (const std::string& missing : {folder.file("none.bak"), dataFolder, std::string()}) {
        SCOPED_TRACE(missing);
        view.backupFileText = missing;
        act([&] { tool->sbRestoreClick(); });
        EXPECT_EQ(host.messages().back(),
                  "Fisierul de back-up nu exista\r\nVa rugam sa-l alegeti?");
        EXPECT_TRUE(host.questions().empty());
        EXPECT_EQ(lastLine(),
                  (HistoryLine{"Restore", "NOU", "EROARE",
                               "eroare=Fisierul de back-up nu exista | Va rugam sa-l alegeti?"}));
    }
    EXPECT_FALSE(server->database("NOU"));
    expectSettingsUntouched();
}

TEST_F(DatabaseRestoreTest, FailuresOfTheServerEndTheRestoreWithoutSavingAnything) {
    struct Case {
        const char* name;
        std::vector<std::string> faults;
        int answers;         // Yes to the restore question when it comes
        std::string message; // shown in a plain box; empty when the failure escapes
        bool escapes;        // reaches the general error box
        bool created;
    };
    const Case cases[] = {
        {"both logins refused", {"refuse-logins"}, 0, "", true, false},
        {"create fails",
         {"fail create 1802 CREATE DATABASE failed."},
         0,
         "CREATE DATABASE failed.",
         false,
         false},
        {"file list fails",
         {"fail filelist 3241 The media family is incorrectly formed."},
         1,
         "",
         true,
         true},
        {"restore fails",
         {"fail restore 3201 Cannot open backup device."},
         1,
         "Cannot open backup device.",
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare("NOU");
        server->setFaults(c.faults);
        for (int i = 0; i < c.answers; ++i)
            host.queueAnswer(true);
        act([&] {
            if (c.escapes)
                EXPECT_THROW(tool->sbRestoreClick(), SqlError);
            else
                EXPECT_NO_THROW(tool->sbRestoreClick());
        });
        if (c.message.empty()) {
            EXPECT_TRUE(host.messages().empty());
        } else {
            EXPECT_THAT(host.messages(), ::testing::ElementsAre(::testing::StartsWith(c.message)));
        }
        EXPECT_EQ(server->database("NOU").has_value(), c.created);
        expectSettingsUntouched();
        const HistoryLine line = lastLine();
        EXPECT_EQ(line[2], "EROARE");
        EXPECT_THAT(line[3], ::testing::HasSubstr("eroare=" + c.message));
        host = InlineHost();
    }
}

TEST_F(DatabaseRestoreTest, AFailedHandshakeIsNamedInTheErrorThatEndsTheRestore) {
    // The backup is made while the server answers without TLS; then it offers RC4 and 3DES only.
    prepare("NOU", {.faults = {"tls none"}, .tls = "login-only", .tlsProfile = "rc4-3des"});
    server->setFaults({});
    act([&] {
        try {
            tool->sbRestoreClick();
            ADD_FAILURE() << "the restore went through";
        } catch (const SqlError& error) {
            EXPECT_STREQ(error.what(), "Unable to connect to data source\r\nTLS handshake failed");
        }
    });
    EXPECT_FALSE(server->database("NOU"));
    expectSettingsUntouched();
}

TEST_F(DatabaseRestoreTest, AFailedOptionStepStillCountsAsARestoreAndIsShownAfterIt) {
    prepare("NOU");
    server->setFaults({"fail dboption 15010 The database 'NOU' does not exist."});
    host.queueAnswer(true);
    act([&] {
        try {
            tool->sbRestoreClick();
            ADD_FAILURE() << "the option failure was swallowed";
        } catch (const SqlError& error) {
            EXPECT_STREQ(error.what(), "The database 'NOU' does not exist.");
        }
    });
    EXPECT_EQ(host.messages(), StringList{kRestored});
    EXPECT_EQ(GetSetting(splitSettingsLines(settingsFile()), "DataBases"), "SALES,STOCK,NOU");
    const HistoryLine line = lastLine();
    EXPECT_EQ(line[2], "OK") << "the database is restored";
    EXPECT_THAT(line[3], ::testing::EndsWith(
                             "; restore=0s; avertisment=The database 'NOU' does not exist."));
}

TEST_F(DatabaseRestoreTest, AServerWithoutSpDboptionGetsSimpleRecoveryAndNoErrorBox) {
    prepare("NOU", {.version = "2022"});
    ASSERT_EQ(server->database("SALES")->recoveryModel, "FULL");
    host.queueAnswer(true);
    act([&] { tool->sbRestoreClick(); });
    EXPECT_EQ(host.messages(), StringList{kRestored});
    EXPECT_EQ(server->database("NOU")->recoveryModel, "SIMPLE");
}

TEST_F(DatabaseRestoreTest, ANewNameOnA2022ServerIsCreatedAtItsMinimumAndRestoredWhole) {
    // 2 MB asked for; model is 8 MB on this release.
    prepare("NOU", {.version = "2022"});
    view.server2005 = true;
    host.queueAnswer(true);
    act([&] { tool->sbRestoreClick(); });

    EXPECT_EQ(host.messages(), StringList{kRestored});
    expectFilesIn(dataFolder, "NOU");
    EXPECT_EQ(readBytes(dataFolder + "/NOU_DATA.MDF"),
              readBytes(server->database("SALES")->dataFiles[0]));
    EXPECT_EQ(readBytes(dataFolder + "/NOU_LOG.LDF"),
              readBytes(server->database("SALES")->logFiles[0]));
    EXPECT_EQ(GetSetting(splitSettingsLines(settingsFile()), "DataBases"), "SALES,STOCK,NOU");
}

TEST_F(DatabaseRestoreTest, NamesAndPathsHoldingBracketsAndQuotesStayWhole) {
    prepare("Vanz]ari'2006");
    const std::string quotedFolder = folder.file("d'ate]");
    std::filesystem::create_directory(quotedFolder);
    view.databaseFolderText = quotedFolder;
    host.queueAnswer(true);
    act([&] { tool->sbRestoreClick(); });
    EXPECT_EQ(host.messages(), StringList{kRestored});
    expectFilesIn(quotedFolder, "Vanz]ari'2006");
    EXPECT_EQ(GetSetting(splitSettingsLines(settingsFile()), "DataBases"),
              "SALES,STOCK,Vanz]ari'2006");
}

TEST_F(DatabaseRestoreTest, ANameThatWouldMakeItsFilesAPathIsRefusedBeforeAnythingIsDone) {
    struct Case {
        std::string name;
        std::string why;
    };
    const std::vector<Case> cases{{"../x", "contine \"/\""},
                                  {"a/b", "contine \"/\""},
                                  {"..", "este \"..\""},
                                  {"nl\nname", "contine un sfarsit de rand"}};
    prepare("");
    // A missing data folder: not even the question about it comes.
    std::filesystem::remove_all(dataFolder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.databaseText = c.name;
        act([&] { tool->sbRestoreClick(); });
        const std::string refusal = "Restaurarea nu a fost facuta: numele bazei de date " + c.why +
                                    " si nu poate fi parte din numele unui fisier.";
        EXPECT_EQ(host.messages().back(), refusal);
        EXPECT_EQ(lastLine().back(), "eroare=" + refusal);
        EXPECT_FALSE(server->database(c.name));
    }
    EXPECT_TRUE(host.questions().empty());
    EXPECT_EQ(folder.entries(), (StringList{"backup.ini", "istoric.log", "sales.bak"}));
    expectSettingsUntouched();
}

TEST_F(DatabaseRestoreTest, AnEmptyDatabaseBoxIsLeftToTheServerToRefuse) {
    prepare("");
    act([&] { tool->sbRestoreClick(); });
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_FALSE(host.messages()[0].empty());
    expectSettingsUntouched();
}

} // namespace
} // namespace korvane::testing
