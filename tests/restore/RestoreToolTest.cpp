// Start-up, the mode switch and the settings the tool writes, against the stand-in server.
#include "common/DefaultSettings.h"
#include "platform/FileIO.h"
#include "tests/restore/RestoreToolTesting.h"
#include "tests/support/ArchiveCheck.h"
#include "tests/support/SettingsEncodings.h"

#include <filesystem>

namespace korvane::testing {
namespace {

using RestoreToolTest = RestoreToolFixture;

TEST_F(RestoreToolTest, StartsFromAMissingFileByWritingTheDefaultLines) {
    startTool();
    EXPECT_EQ(settingsFile(), joinSettingsLines(restoreDefaultSettings()));
    const Settings defaults = restoreDefaultSettings();
    EXPECT_EQ(view.serverText, "");
    EXPECT_EQ(view.userText + view.passwordText, "");
    EXPECT_EQ(view.databaseFolderText, GetSetting(defaults, "CaleFisiereBD"));
    EXPECT_EQ(view.backupFileText, GetSetting(defaults, "CaleFisierBak"));
    EXPECT_EQ(view.items.size(), 12u);
    EXPECT_FALSE(view.server2005);
    EXPECT_FALSE(view.zip);
    EXPECT_FALSE(view.backUpTicked);
    EXPECT_TRUE(host.events().empty());
}

TEST_F(RestoreToolTest, OnlyTipServer2005WithBlanksAroundItChoosesTheSecondVersion) {
    const std::pair<Settings, bool> cases[] = {
        {{"TipServer=2005"}, true},   {{"TipServer= 2005 "}, true},
        {{"TIPSERVER=\t2005"}, true}, {{"TipServer=2000"}, false},
        {{"TipServer=20 05"}, false}, {{"TipServer =2005"}, false},
        {{"TipServer=2005x"}, false}, {{}, false},
    };
    for (const auto& [lines, chosen] : cases) {
        SCOPED_TRACE(lines.empty() ? "no line" : lines[0]);
        writeBytes(settingsPath, joinSettingsLines(lines));
        startTool();
        EXPECT_EQ(view.server2005, chosen);
    }
}

TEST_F(RestoreToolTest, BackupOneWithARefusedEmptyLoginSaysSoAndStartsInRestoreMode) {
    start({}, {"Backup=1", "Zip=1", "DataBases=SALES, STOCK"});
    EXPECT_EQ(host.messages(), StringList{"Parametrii de conectare sunt incorecti."});
    EXPECT_FALSE(view.backUpTicked);
    EXPECT_FALSE(view.backUpMode);
    EXPECT_EQ(view.items, (StringList{"SALES", " STOCK"}));
    EXPECT_TRUE(view.zip);
    EXPECT_FALSE(tool->connection().isOpen());
}

TEST_F(RestoreToolTest, BackupOneWithAnAcceptedLoginStartsInBackUpModeWithTheServersList) {
    server = std::make_unique<StandinServer>(StandinOptions{.databases = {"SALES"}});
    writeBytes(settingsPath,
               joinSettingsLines({"Backup=1", "DataBases=A,B", "Server=" + server->serverName()}));
    // A server that takes the empty login of start-up: the stand-in's default login stands in.
    tool = std::make_unique<RestoreTool>(view, host, clock, settingsPath);
    view.onBackUpToggled = [this](bool ticked) {
        view.userText = "sa";
        tool->cbBackUpClick(ticked);
    };
    tool->FormCreate();
    EXPECT_TRUE(view.backUpMode);
    EXPECT_EQ(view.items, (StringList{"master", "tempdb", "model", "msdb", "SALES"}));
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(RestoreToolTest, TheOtherSwitchValuesRunNothingAtStart) {
    for (const char* value : {"0", " 1", "true", ""}) {
        SCOPED_TRACE(value);
        writeBytes(settingsPath, joinSettingsLines({std::string("Backup=") + value,
                                                    std::string("Zip=") + value}));
        startTool();
        EXPECT_FALSE(view.backUpTicked);
        EXPECT_FALSE(view.zip);
        EXPECT_TRUE(host.events().empty());
    }
}

TEST_F(RestoreToolTest, BackUpModeListsEveryDatabaseOfTheServerAndRestoreModeTheRememberedOnes) {
    start({.databases = {"SALES", "Hr"}}, {"DataBases=A,B", "Zip=1"});
    view.databaseText = "A";
    enterBackUpMode();
    EXPECT_EQ(view.items, (StringList{"master", "tempdb", "model", "msdb", "SALES", "Hr"}));
    EXPECT_EQ(view.databaseText, "");
    EXPECT_TRUE(tool->connection().isOpen());

    view.databaseText = "SALES";
    view.setBackUpTicked(false);
    EXPECT_FALSE(view.backUpMode);
    EXPECT_EQ(view.items, (StringList{"A", "B"}));
    EXPECT_EQ(view.databaseText, "");
    EXPECT_TRUE(view.zip);
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(RestoreToolTest, ARefusedLoginUnticksTheBoxAndLeavesRestoreMode) {
    start({.logins = {"backup:secret"}}, {"DataBases=A"});
    view.userText = "backup";
    view.passwordText = "wrong";
    view.setBackUpTicked(true);
    EXPECT_EQ(host.messages(), StringList{"Parametrii de conectare sunt incorecti."});
    EXPECT_FALSE(view.backUpTicked);
    EXPECT_FALSE(view.backUpMode);
    EXPECT_EQ(view.items, StringList{"A"});

    view.passwordText = "secret";
    view.setBackUpTicked(true);
    EXPECT_TRUE(view.backUpMode);
}

TEST_F(RestoreToolTest, AConnectionThatFailsForAnotherReasonSaysWhyBelowTheBox) {
    start({.tls = "login-only", .tlsProfile = "rc4-3des"}, {"DataBases=A"});
    view.userText = "sa";
    view.setBackUpTicked(true);
    EXPECT_EQ(host.messages(),
              StringList{"Parametrii de conectare sunt incorecti.\r\nTLS handshake failed"});
    EXPECT_FALSE(view.backUpMode);

    // Never encrypting gets past a host without a common cipher.
    start({.tls = "login-only", .tlsProfile = "rc4-3des"}, {"Criptare=0", "DataBases=A"});
    view.userText = "sa";
    view.setBackUpTicked(true);
    EXPECT_TRUE(view.backUpMode);
}

TEST_F(RestoreToolTest, APasswordTheDriverCannotTakeIsNamedBelowTheBoxWithoutItself) {
    start({}, {"DataBases=A"});
    view.userText = "sa";
    view.passwordText = "{S3cret}";
    view.setBackUpTicked(true);
    EXPECT_EQ(
        host.messages(),
        StringList{"Parametrii de conectare sunt incorecti.\r\nthe password holds both \"}\" "
                   "and \";\", or begins with \"{\", which the FreeTDS driver cannot be given "
                   "whole: change it, or install Microsoft's ODBC driver"});
    EXPECT_FALSE(view.backUpMode);
}

TEST_F(RestoreToolTest, SavingWritesBackWhatNobodyChangedByteForByte) {
    const Settings lines{"Server=(local)",
                         "CaleFisiereBD=/srv/d\xE9p\xF4t/",
                         "CaleFisierBak=/srv/KIT/a.bak",
                         "DataBases=SALES, \xCEntrepozit,Hr",
                         "Backup=0",
                         "CRIPTARE=1",
                         "PastreazaZile=14",
                         "[BAZE]",
                         "1#SALES,1,1,1,1,1,0,0,0,22,30"};
    writeBytes(settingsPath, joinSettingsLines(lines));
    startTool();
    EXPECT_EQ(view.databaseFolderText, "/srv/dépôt/");
    EXPECT_EQ(view.items, (StringList{"SALES", " Întrepozit", "Hr"}));

    tool->SaveToolSettings();
    EXPECT_EQ(settingsFile(), joinSettingsLines(lines));

    // A changed value takes the encoding the file already uses: Windows-1250, as other values are
    // 8-bit.
    view.databaseFolderText = "/srv/dépôt/nou/";
    view.backupFileText = "/srv/dépôt/nou.bak";
    tool->SaveToolSettings();
    Settings changed = lines;
    changed[1] = "CaleFisiereBD=/srv/d\xE9p\xF4t/nou/";
    changed[2] = "CaleFisierBak=/srv/d\xE9p\xF4t/nou.bak";
    EXPECT_EQ(settingsFile(), joinSettingsLines(changed));
}

TEST_F(RestoreToolTest, TextsReachTheWindowTheServerAndTheDiskInEitherEncoding) {
    for (const SettingsEncoding& encoding : kSettingsEncodings) {
        SCOPED_TRACE(encoding.name);
        const std::string dataFolder = folder.file(encoding.name) + "/Bacău/";
        std::error_code error;
        ASSERT_TRUE(createFolders(dataFolder, error)) << error.message();
        Settings lines{"Zip=1"};
        for (const std::string& line :
             {"CaleFisiereBD=" + dataFolder, "CaleFisierBak=" + dataFolder + "BACĂU.bak",
              std::string("DataBases=BACĂU,ŞCOALA")})
            lines.push_back(encoding.encode(line));
        start({.databases = {"BACĂU"}}, lines);
        EXPECT_EQ(view.databaseFolderText, dataFolder);
        EXPECT_EQ(view.backupFileText, dataFolder + "BACĂU.bak");
        EXPECT_EQ(view.items, (StringList{"BACĂU", "ŞCOALA"}));
        const std::string before = settingsFile();

        enterBackUpMode();
        view.databaseText = "BACĂU";
        view.zip = true;
        const std::string packed = folder.file("packed.bak");
        host.onLongOperation = [&] {
            if (fileExists(dataFolder + "BACĂU.bak"))
                writeBytes(packed, readBytes(dataFolder + "BACĂU.bak"));
        };
        act([&] { tool->sbBackUpClick(); });
        EXPECT_EQ(host.messages().back(), "Backup-ul a fost realizat cu succes.");
        EXPECT_EQ(StandinServer::backedUpDatabase(packed), "BACĂU");
        EXPECT_TRUE(
            archiveHolds(dataFolder + "BACĂU_20060115_143005.zip", {{"BACĂU.bak", packed}}));
        EXPECT_EQ(settingsFile(), before) << "nothing the tool stores has changed";
        view.setBackUpTicked(false);
    }
}

} // namespace
} // namespace korvane::testing
