#include "console/engine/Console.h"

#include "common/DefaultSettings.h"
#include "common/SqlError.h"
#include "common/SqlText.h"
#include "console/engine/PlanArea.h"
#include "console/engine/PlanLine.h"
#include "console/engine/ScheduleLock.h"
#include "platform/FileIO.h"
#include "platform/InlineHost.h"
#include "platform/Process.h"
#include "tests/support/ArchiveCheck.h"
#include "tests/support/FakeConsoleView.h"
#include "tests/support/FakeOdbc.h"
#include "tests/support/HistoryFile.h"
#include "tests/support/SettingsEncodings.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Umask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <sys/stat.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::HistoryLines;
using testing::readBytes;
using testing::readHistory;
using testing::StandinServer;
using testing::TemporaryFolder;
using testing::writeBytes;
using Names = std::vector<std::string>;

// 2 March 2026 is a Monday.
const LocalTime kMonday0729{2026, 3, 2, 7, 29, 40};

// The console against a stand-in of its own, its settings in a temporary folder.
class ConsoleFixture {
protected:
    explicit ConsoleFixture(testing::StandinOptions options)
        : server(std::move(options)) {}

    // A backup.ini that points at the stand-in, followed by the given lines.
    void writeSettings(const Names& lines, const std::string& password = "") {
        std::string content = "Server=" + server.serverName() +
                              "\r\nUser=sa\r\nParola=" + password +
                              "\r\nCaleBAK=" + folder.file("bak") + "/\r\n";
        for (const std::string& line : lines)
            content += line + "\r\n";
        writeBytes(settingsPath, content);
    }
    Names queued() {
        const BackupQueue& queue = console.schedule().queue();
        return {queue.begin(), queue.end()};
    }
    Names itemNames() const {
        Names names;
        for (const DatabaseItem& item : view.items)
            names.push_back(item.name + (item.ticked ? "+" : ""));
        return names;
    }

    // SALES's plan for 07:30 falls due and the queue runs it: the archive holds the backup the
    // server wrote, whose .bak is gone.
    void expectScheduledBackupOfSales() {
        console.schedule().startMinuteChecks();
        clock.set(LocalTime{2026, 3, 2, 7, 30, 0});
        console.schedule().QueueDueBackups(BackupSchedule::CheckForm::Minute);
        EXPECT_EQ(queued(), Names{"SALES"});
        EXPECT_TRUE(view.dispatcherTimerEnabled);

        std::string keptBackup;
        const std::string bak = folder.file("bak/SALES/SALES_20260302_073000.bak");
        host.onLongOperation = [&] {
            if (fs::exists(bak) && keptBackup.empty())
                keptBackup = readBytes(bak);
        };
        console.schedule().RunNextQueued();

        const std::string archive = folder.file("bak/SALES/SALES_20260302_073000.zip");
        EXPECT_FALSE(fs::exists(bak));
        writeBytes(folder.file("kept.bak"), keptBackup);
        EXPECT_TRUE(testing::archiveHolds(
            archive, {{"SALES_20260302_073000.bak", folder.file("kept.bak")}}));
        EXPECT_TRUE(queued().empty());
        EXPECT_TRUE(host.messages().empty());
    }

    StandinServer server;
    TemporaryFolder folder;
    const std::string settingsPath = folder.file("backup.ini");
    InlineHost host;
    testing::FakeConsoleView view;
    ManualClock clock{kMonday0729};
    Console console{view, host, clock, settingsPath};
};

class ConsoleTest : public ::testing::Test, protected ConsoleFixture {
protected:
    ConsoleTest()
        : ConsoleFixture({.databases = {"SALES", "STOCK"}}) {}
};

TEST_F(ConsoleTest, ScheduledBackupTakesTheWholeRoad) {
    writeSettings({"Net=0", "[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,07,30"});
    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    EXPECT_EQ(view.backupFolderText, folder.file("bak") + "/");
    EXPECT_EQ(itemNames(), (Names{"SALES+", "STOCK"}));
    expectScheduledBackupOfSales();
    const HistoryLines lines = readHistory(folder.file("istoric.log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][2], "Backup");
    EXPECT_EQ(lines[0][4], "OK");
}

TEST_F(ConsoleTest, MissingSettingsFileIsWrittenWithTheDefaults) {
    // The default file names "(local)", where no server listens here: the start ends there, and
    // the box says why.
    EXPECT_EQ(console.FormCreate(), Console::StartOutcome::EndProgram);
    EXPECT_EQ(readBytes(settingsPath), joinSettingsLines(consoleDefaultSettings()));
    EXPECT_TRUE(console.plans().empty());
    EXPECT_EQ(host.messages(), Names{"Parametrii de conectare sunt incorecti.\r\n"
                                     "server not reachable at localhost,1433"});
}

TEST_F(ConsoleTest, PlansTickTheirDatabasesAndTheFirstItemIsShown) {
    writeSettings({"Net=1", "NetOnly=1", "BAKLASTART=0", "[BAZE]", "2#STOCK,0,0,0,0,0,0,0,0,00,00",
                   "1#GONE,1,0,0,0,0,0,0,0,07,30", "1#sales,1,0,0,0,0,0,0,0,07,30"});
    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    EXPECT_EQ(itemNames(), (Names{"SALES", "STOCK+"}))
        << "any record ticks its database; other letter case and missing names tick nothing";
    EXPECT_EQ(view.selected, 0);
    EXPECT_TRUE(view.networkCopy);
    EXPECT_TRUE(view.networkOnly);
    EXPECT_EQ(view.handlersRun, (Names{"cbNetClick", "clbDBClick", "cbNetClick"}));
    EXPECT_TRUE(view.minimiseTimerEnabled);
    EXPECT_EQ(console.plans().size(), 3u);
    EXPECT_TRUE(queued().empty());
}

TEST_F(ConsoleTest, EmptyPlanAreaLeavesTheListUntickedAndNothingSelected) {
    writeSettings({"[BAZE]"});
    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    EXPECT_EQ(itemNames(), (Names{"SALES", "STOCK"}));
    EXPECT_EQ(view.selected, -1);
    EXPECT_EQ(view.handlersRun, Names{"cbNetClick"});
}

TEST_F(ConsoleTest, FileWithoutPlanMarkerGetsOneSoThatSavedPlansAreReadBack) {
    writeSettings(restoreDefaultSettings());
    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    EXPECT_TRUE(console.plans().empty());
    EXPECT_EQ(console.settings().back(), "[BAZE]");

    TpDataBase plan = ParsePlanLine("1#SALES,1,0,0,0,0,0,0,0,07,30", 0);
    SavePlan(console.settings(), console.settingsPath(), console.plans(), plan, {});
    const Settings saved = splitSettingsLines(readBytes(settingsPath));
    EXPECT_EQ(plansFromSettings(saved, findPlanAreaStart(saved).value()).FindPlan("SALES", 1), 1u);
}

TEST_F(ConsoleTest, WrongPasswordWithoutWindowsLoginEndsTheProgram) {
    writeSettings({"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,07,30"}, "wrong");
    EXPECT_EQ(console.FormCreate(), Console::StartOutcome::EndProgram);
    EXPECT_EQ(host.messages(), Names{"Parametrii de conectare sunt incorecti."});
    EXPECT_TRUE(console.ExitRequested);
    EXPECT_TRUE(view.items.empty());
    EXPECT_FALSE(view.minimiseTimerEnabled);
}

TEST_F(ConsoleTest, APasswordTheDriverCannotTakeIsNamedBelowTheBoxWithoutItself) {
    // A valid password on the server, which FreeTDS 1.3 would read cut short.
    writeSettings({"[BAZE]"}, "S3cret};x");
    EXPECT_EQ(console.FormCreate(), Console::StartOutcome::EndProgram);
    EXPECT_EQ(host.messages(),
              Names{"Parametrii de conectare sunt incorecti.\r\nthe password holds both \"}\" and "
                    "\";\", or begins with \"{\", which the FreeTDS driver cannot be given whole: "
                    "change it, or install Microsoft's ODBC driver"});
}

// The console holds the schedule's lock while it runs; another scheduler that finds it taken
// names the holder when the lock file tells, and only then.
TEST_F(ConsoleTest, TheConsoleHoldsTheSchedulesLockAndSaysWhoHoldsIt) {
    writeSettings({"[BAZE]"});
    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    const std::string lockPath = folder.file("backup.ini.lock");
    EXPECT_TRUE(fs::equivalent(scheduleLockPath(settingsPath), lockPath));
    EXPECT_FALSE(lockSchedule(settingsPath, "KorvaneService"));
    const std::string taken = "Backup-urile programate din acest backup.ini sunt facute deja de ";
    EXPECT_EQ(scheduleTakenMessage(settingsPath), taken + "KorvaneConsole (procesul " +
                                                      std::to_string(currentProcessId()) +
                                                      "). Programul se inchide.");

    struct Case {
        const char* content;
        const char* holder;
    };
    for (const Case& c :
         {Case{"KorvaneService 812\n", "KorvaneService (procesul 812)"}, Case{"", "alt program"},
          Case{"KorvaneService\n", "alt program"}, Case{"KorvaneService 81x\n", "alt program"},
          Case{"Korvane.Service 812\n", "alt program"},
          Case{"KorvaneService 812 more\n", "alt program"}}) {
        SCOPED_TRACE(c.content);
        writeBytes(lockPath, c.content);
        EXPECT_EQ(scheduleTakenMessage(settingsPath), taken + c.holder + ". Programul se inchide.");
    }
}

TEST_F(ConsoleTest, BackupAtStartQueuesEveryPlanOfATickedDatabase) {
    writeSettings({"BAKLASTART=1", "[BAZE]", "1#SALES,0,0,0,0,0,0,0,0,01,00",
                   "2#SALES,1,0,0,0,0,0,0,0,02,00", "1#STOCK,0,0,1,0,0,0,0,0,03,00"});
    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    EXPECT_EQ(queued(), (Names{"SALES", "SALES", "STOCK"}));
    EXPECT_TRUE(view.dispatcherTimerEnabled);
}

TEST_F(ConsoleTest, FailedListingEndsStartUpWithTheServersError) {
    writeSettings({"[BAZE]"});
    server.setFaults({"fail select 208 Invalid object name 'sysdatabases'."});
    EXPECT_THROW(console.FormCreate(), SqlError);
    EXPECT_FALSE(view.minimiseTimerEnabled);
}

TEST_F(ConsoleTest, BackupInstantSaysHowItWentAndRefusesWhileAJobRuns) {
    writeSettings({"[BAZE]"});
    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    bool clickedDuringJob = false;
    host.onLongOperation = [&] {
        if (clickedDuringJob)
            return;
        clickedDuringJob = true;
        console.BackupInstant("STOCK"); // the operator clicks again while the job runs
    };
    console.BackupInstant("SALES");
    EXPECT_EQ(host.messages(),
              (Names{"Un backup este deja in curs. Incercati din nou dupa ce se termina.",
                     "Backup-ul a fost realizat cu succes."}));
    EXPECT_FALSE(fs::exists(folder.file("bak/STOCK")));

    host.onLongOperation = {};
    console.BackupInstant("GONE");
    EXPECT_EQ(host.messages().back(), "A intervenit o eroare. Verificati parametrii!");

    const HistoryLines lines = readHistory(folder.file("istoric.log"));
    ASSERT_EQ(lines.size(), 2u) << "a refused click starts no job";
    EXPECT_EQ((Names{lines[0][2], lines[0][3], lines[0][4]}),
              (Names{"Backup instant", "SALES", "OK"}));
    EXPECT_EQ((Names{lines[1][2], lines[1][3], lines[1][4]}),
              (Names{"Backup instant", "GONE", "EROARE"}));
}

TEST_F(ConsoleTest, DaysToKeepAreReadAtStartAndTheirLineOutlivesAPlanSave) {
    struct Case {
        const char* line;
        bool removes;
    };
    const Case cases[] = {
        {"PastreazaZile=7", true}, {"pastreazazile=+7", true}, {nullptr, false},
        {"PastreazaZile=", false}, {"PastreazaZile=0", false}, {"PastreazaZile=7 zile", false},
    };
    const std::string old = folder.file("bak/SALES/SALES_20260101_000000.zip");
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "no key");
        Names lines{"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,07,30"};
        if (c.line)
            lines.insert(lines.begin(), c.line);
        writeSettings(lines);
        fs::create_directories(folder.file("bak/SALES"));
        writeBytes(old, "an archive of January");
        clock.set(LocalTime{2026, 3, 2, 7, 30, ++second});
        Console started(view, host, clock, settingsPath);
        ASSERT_EQ(started.FormCreate(), Console::StartOutcome::Running);
        started.BackupInstant("SALES");
        EXPECT_EQ(host.messages().back(), "Backup-ul a fost realizat cu succes.");
        EXPECT_EQ(fs::exists(old), !c.removes);

        const std::string before = readBytes(settingsPath);
        TpDataBase plan = ParsePlanLine("2#SALES,0,1,0,0,0,0,0,0,08,00", 0);
        SavePlan(started.settings(), settingsPath, started.plans(), plan, {});
        EXPECT_EQ(readBytes(settingsPath), before + "2#SALES,0,1,0,0,0,0,0,0,08,00\r\n")
            << "every other line, the key's among them, stays as it was";
    }
}

// Save writes the folder options as the window shows them, then the plan, and shows the list's
// choice again.
TEST_F(ConsoleTest, SavingAPlanStoresTheWindowsFolderOptionsWithIt) {
    struct Case {
        bool networkCopy;
        bool networkOnly;
        const char* net;
        const char* netOnly;
    };
    const Case cases[] = {{false, false, "Net=0", "NetOnly=0"},
                          {true, false, "Net=1", "NetOnly=0"},
                          {true, true, "Net=1", "NetOnly=1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.net + std::string(" ") + c.netOnly);
        writeSettings({"[BAZE]"});
        Console started(view, host, clock, settingsPath);
        ASSERT_EQ(started.FormCreate(), Console::StartOutcome::Running);
        view.backupFolderText = folder.file("other") + "/";
        view.networkFolderText = "/mnt/share/";
        view.networkCopy = c.networkCopy;
        view.networkOnly = c.networkOnly;
        view.handlersRun.clear();

        started.savePlan(ParsePlanLine("1#SALES,0,1,0,0,0,0,0,0,08,00", 0));

        // Keys the file did not hold yet go to its end, as every key written does.
        EXPECT_EQ(readBytes(settingsPath),
                  "Server=" + server.serverName() + "\r\nUser=sa\r\nParola=\r\nCaleBAK=" +
                      folder.file("other") + "/\r\n[BAZE]\r\nCaleBAKNet=/mnt/share/\r\n" + c.net +
                      "\r\n" + c.netOnly + "\r\n1#SALES,0,1,0,0,0,0,0,0,08,00\r\n");
        EXPECT_EQ(started.plans().FindPlan("SALES", 1), 1u);
        ASSERT_FALSE(view.handlersRun.empty());
        EXPECT_EQ(view.handlersRun.back(), "clbDBClick");
    }
}

TEST_F(ConsoleTest, APlanForANameThatBreaksASettingsLineIsRefusedAndNothingWritten) {
    writeSettings({"[BAZE]"});
    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    const std::string before = readBytes(settingsPath);
    TpDataBase plan = ParsePlanLine("1#SALES,0,1,0,0,0,0,0,0,08,00", 0);
    plan.DbName = "SALES\r\nUser=x";
    console.savePlan(plan);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].rfind("Planul nu a fost salvat: numele bazei de date ", 0), 0u);
    EXPECT_EQ(readBytes(settingsPath), before);
    EXPECT_EQ(console.plans().FindPlan(plan.DbName, 1), 0u);
}

TEST_F(ConsoleTest, ThePasswordNeverReachesTheHistory) {
    const StandinServer guarded{{.databases = {"SALES"}, .logins = {"backup:S3cret!"}}};
    writeBytes(settingsPath, "Server=" + guarded.serverName() +
                                 "\r\nUser=backup\r\nParola=S3cret!\r\nCaleBAK=" +
                                 folder.file("bak") + "/\r\n[BAZE]\r\n");
    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    guarded.setFaults({"fail backup 3201 Cannot open backup device 'S3cret!'."});
    console.BackupInstant("SALES");

    const std::string history = readBytes(folder.file("istoric.log"));
    EXPECT_EQ(history.find("S3cret"), std::string::npos) << history;
    EXPECT_NE(history.find("eroare=Cannot open backup device '***'."), std::string::npos)
        << history;
}

TEST_F(ConsoleTest, DatabasesThatAreNotOnlineArePassedOverQuietlyAndAReadOnlyOneIsArchived) {
    SqlConnection administrator{host, SqlTimeouts::console()};
    ASSERT_EQ(administrator.OpenSqlLogin("sa", "", server.serverName()), 0);
    for (const char* name : {"OFF", "RES", "RO"})
        administrator.ExecuteCommand(std::string("CREATE DATABASE [") + name + "]");
    administrator.Close();
    server.setStates({"OFF OFFLINE", "RES RESTORING", "RO READ_ONLY"});
    writeSettings({"BAKLASTART=1", "[BAZE]", "1#OFF,1,0,0,0,0,0,0,0,07,30",
                   "1#RES,1,0,0,0,0,0,0,0,07,30", "1#RO,1,0,0,0,0,0,0,0,07,30"});
    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    EXPECT_EQ(itemNames(), (Names{"OFF+", "RES+", "RO+", "SALES", "STOCK"}))
        << "the window still lists them";
    const auto runQueue = [&] {
        while (!queued().empty())
            console.schedule().RunNextQueued();
    };
    EXPECT_EQ(queued(), (Names{"OFF", "RES", "RO"}));
    runQueue();

    console.schedule().startMinuteChecks();
    clock.set(LocalTime{2026, 3, 2, 7, 30, 0});
    console.schedule().QueueDueBackups(BackupSchedule::CheckForm::Minute);
    EXPECT_EQ(queued(), (Names{"OFF", "RES", "RO"}));
    runQueue();

    EXPECT_TRUE(host.messages().empty()) << host.messages()[0];
    EXPECT_FALSE(fs::exists(folder.file("bak/OFF")));
    EXPECT_FALSE(fs::exists(folder.file("bak/RES")));
    EXPECT_TRUE(fs::exists(folder.file("bak/RO/RO_20260302_072940.zip")));
    EXPECT_TRUE(fs::exists(folder.file("bak/RO/RO_20260302_073000.zip")));
}

// Names any login that may create databases can choose, each of which would be a path if it
// were joined to a folder, and what the console says of them.
struct HostileName {
    std::string name;
    std::string why;
};
const std::vector<HostileName> kHostileNames{{"../../../escape", "contine \"/\""},
                                             {"../x", "contine \"/\""},
                                             {"..", "este \"..\""},
                                             {"a/b", "contine \"/\""},
                                             {"nl\nname", "contine un sfarsit de rand"},
                                             {"cr\rname", "contine un sfarsit de rand"}};

std::string refusalOf(const HostileName& hostile) {
    return "Backup-ul nu a fost facut: numele bazei de date " + hostile.why +
           " si nu poate fi numele unui folder.";
}

TEST_F(ConsoleTest, NamesThatWouldBePathsAreNeverMadeIntoOneAndTheOtherDatabasesGoOn) {
    // Their files lie outside the folder watched here, which holds nothing but the settings and
    // the two folders, deep enough for the paths "../../../escape" would make to stay inside it.
    TemporaryFolder serverFiles;
    SqlConnection administrator{host, SqlTimeouts::console()};
    ASSERT_EQ(administrator.OpenSqlLogin("sa", "", server.serverName()), 0);
    const Names keptNames{"Old sales [2006] 'x'", "Bacău"};
    Names created = keptNames;
    for (const HostileName& hostile : kHostileNames)
        created.push_back(hostile.name);
    for (std::size_t n = 0; n < created.size(); ++n) {
        const std::string file = StandinServer::pathOnServer(serverFiles.file(std::to_string(n)));
        administrator.ExecuteCommand("CREATE DATABASE " + quoteSqlIdentifier(created[n]) +
                                     " ON PRIMARY (NAME = N'd" + std::to_string(n) +
                                     "', FILENAME = " + quoteSqlString(file + ".mdf") +
                                     ") LOG ON (NAME = N'l" + std::to_string(n) +
                                     "', FILENAME = " + quoteSqlString(file + ".ldf") + ")");
    }
    administrator.Close();
    const std::string backupFolder = folder.file("a/b/c/d/e/bak") + "/";
    const std::string networkFolder = folder.file("a/b/c/d/e/net") + "/";
    fs::create_directories(backupFolder);
    fs::create_directories(networkFolder);
    // Plans for all that a line can hold; the schedule queues them at start.
    std::string ini = "Server=" + server.serverName() +
                      "\r\nUser=sa\r\nParola=\r\nCaleBAK=" + backupFolder +
                      "\r\nCaleBAKNet=" + networkFolder + "\r\nNet=1\r\nBAKLASTART=1\r\n[BAZE]\r\n";
    Names planned = {"SALES", "../../../escape", "../x", "..", "a/b", "STOCK"};
    for (const std::string& name : planned)
        ini += "1#" + name + ",0,0,0,0,0,0,0,0,01,00\r\n";
    writeBytes(settingsPath, ini);

    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    EXPECT_EQ(queued(), planned);
    while (!queued().empty())
        console.schedule().RunNextQueued();
    EXPECT_TRUE(host.messages().empty()) << "the schedule shows no box";
    // The operator's click says why, once, and then that the backup failed.
    for (const HostileName& hostile : kHostileNames) {
        SCOPED_TRACE(hostile.name);
        const std::size_t shown = host.messages().size();
        console.BackupInstant(hostile.name);
        const Names messages = host.messages();
        EXPECT_EQ(Names(messages.begin() + static_cast<std::ptrdiff_t>(shown), messages.end()),
                  (Names{refusalOf(hostile), "A intervenit o eroare. Verificati parametrii!"}));
    }
    for (const std::string& name : keptNames)
        console.BackupInstant(name);

    const HistoryLines lines = readHistory(folder.file("istoric.log"));
    Names outcomes;
    for (const testing::HistoryLine& line : lines)
        outcomes.push_back(line[2] + " " + line[3] + " " + line[4]);
    Names expected{"Backup SALES OK"};
    for (const char* name : {"../../../escape", "../x", "..", "a/b"})
        expected.push_back(std::string("Backup ") + name + " EROARE");
    expected.push_back("Backup STOCK OK");
    for (const HostileName& hostile : kHostileNames)
        expected.push_back("Backup instant " + hostile.name + " EROARE");
    for (const std::string& name : keptNames)
        expected.push_back("Backup instant " + name + " OK");
    // The history's fields keep a line break as " | ".
    for (std::string& line : expected)
        for (std::size_t at; (at = line.find_first_of("\r\n")) != std::string::npos;)
            line.replace(at, 1, " | ");
    EXPECT_EQ(outcomes, expected);
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[1][5], "eroare=" + refusalOf(kHostileNames[0]));

    const auto backedUp = [&](const std::string& name) {
        const std::string archive = name + "/" + name + "_20260302_072940.zip";
        return Names{"a/b/c/d/e/bak/" + name, "a/b/c/d/e/bak/" + archive, "a/b/c/d/e/net/" + name,
                     "a/b/c/d/e/net/" + archive};
    };
    Names tree{"a",
               "a/b",
               "a/b/c",
               "a/b/c/d",
               "a/b/c/d/e",
               "a/b/c/d/e/bak",
               "a/b/c/d/e/net",
               "backup.ini",
               "backup.ini.lock",
               "istoric.log"};
    for (const char* name : {"SALES", "STOCK", "Old sales [2006] 'x'", "Bacău"})
        for (const std::string& path : backedUp(name))
            tree.push_back(path);
    std::sort(tree.begin(), tree.end());
    EXPECT_EQ(folder.tree(), tree);
}

#ifndef _WIN32 // modes and the umask as Linux has them
unsigned modeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A backup holds every row of its database: the console's files and folders let in the owner
// and the group (the server's), and its own small files are what the umask makes them.
TEST(ConsoleModes, BackupsAndTheirFoldersAreTheOwnersAndTheGroupsOnlyWhateverTheUmask) {
    StandinServer server{{.databases = {"SALES"}}};
    for (const mode_t mask : {mode_t{022}, mode_t{002}}) {
        SCOPED_TRACE(mask);
        const testing::Umask umask(mask);
        TemporaryFolder folder;
        const std::string settingsPath = folder.file("backup.ini");
        writeBytes(settingsPath, "Server=" + server.serverName() +
                                     "\r\nUser=sa\r\nParola=\r\nCaleBAK=" + folder.file("bak") +
                                     "/\r\nCaleBAKNet=" + folder.file("net") +
                                     "/\r\nNet=1\r\n[BAZE]\r\n");
        InlineHost host;
        testing::FakeConsoleView view;
        ManualClock clock{kMonday0729};
        Console console{view, host, clock, settingsPath};
        ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
        const std::string name = "SALES/SALES_20260302_072940";
        unsigned packedBakMode = 0;
        host.onLongOperation = [&] {
            if (packedBakMode == 0)
                packedBakMode = modeOf(folder.file("bak/" + name + ".bak"));
        };
        console.BackupInstant("SALES");
        ASSERT_EQ(host.messages(), Names{"Backup-ul a fost realizat cu succes."});
        EXPECT_EQ(packedBakMode, 0640u) << "the server's .bak while it is packed";

        const unsigned small = 0666 & ~mask;
        const std::map<std::string, unsigned> expected{
            {"backup.ini", small}, // the test's
            {"backup.ini.lock", small}, {"istoric.log", small},         {"bak", 02770},
            {"bak/SALES", 02770},       {"bak/" + name + ".zip", 0640}, {"net", 02770},
            {"net/SALES", 02770},       {"net/" + name + ".zip", 0640}};
        std::map<std::string, unsigned> modes;
        for (const std::string& path : folder.tree())
            modes[path] = modeOf(folder.file(path));
        EXPECT_EQ(modes, expected);
    }
}
#endif

TEST(ConsoleText, SettingsReachTheServerTheDiskAndTheWindowAsTheirText) {
    StandinServer server{{.databases = {"BACĂU"}, .logins = {"operaţor:parolă"}}};
    for (const testing::SettingsEncoding& encoding : testing::kSettingsEncodings) {
        SCOPED_TRACE(encoding.name);
        TemporaryFolder folder;
        const std::string backupFolder = folder.file("Bacău") + "/";
        const std::string networkFolder = folder.file("Reţea") + "/";
        std::string ini = "Server=" + server.serverName() + "\r\n";
        const Names lines{"User=operaţor",
                          "Parola=parolă",
                          "CaleBAK=" + backupFolder,
                          "CaleBAKNet=" + networkFolder,
                          "Net=1",
                          "[BAZE]",
                          "1#BACĂU,1,0,0,0,0,0,0,0,07,30"};
        for (const std::string& line : lines)
            ini += encoding.encode(line) + "\r\n";
        const std::string settingsPath = folder.file("backup.ini");
        writeBytes(settingsPath, ini);
        InlineHost host;
        testing::FakeConsoleView view;
        ManualClock clock{kMonday0729};
        Console console{view, host, clock, settingsPath};

        // The login is the server's own: "operaţor" with "parolă", or no connection at all.
        ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
        EXPECT_EQ(view.backupFolderText, backupFolder);
        EXPECT_EQ(view.networkFolderText, networkFolder);
        ASSERT_EQ(view.items.size(), 1u);
        EXPECT_EQ(view.items[0].name, "BACĂU");
        EXPECT_TRUE(view.items[0].ticked) << "the plan's name is the server's";

        const std::string name = "BACĂU_20260302_072940";
        std::string keptBackup;
        host.onLongOperation = [&] {
            const std::string bak = backupFolder + "BACĂU/" + name + ".bak";
            if (fileExists(bak) && keptBackup.empty())
                keptBackup = readBytes(bak);
        };
        console.BackupInstant("BACĂU");
        EXPECT_EQ(host.messages(), Names{"Backup-ul a fost realizat cu succes."});
        writeBytes(folder.file("kept.bak"), keptBackup);
        EXPECT_TRUE(testing::archiveHolds(backupFolder + "BACĂU/" + name + ".zip",
                                          {{name + ".bak", folder.file("kept.bak")}}));
        EXPECT_TRUE(fileExists(networkFolder + "BACĂU/" + name + ".zip"));
        EXPECT_EQ(readBytes(settingsPath), ini);
    }
}

TEST(ConsoleText, ServerLoginAndPasswordReachTheDriverAsTheirText) {
    std::vector<std::string> connectionStrings;
    for (const testing::SettingsEncoding& encoding : testing::kSettingsEncodings) {
        SCOPED_TRACE(encoding.name);
        TemporaryFolder folder;
        std::string ini;
        for (const char* line : {"Server=SRV-BACĂU\\ŞCOALA", "User=operaţor", "Parola=parolă"})
            ini += encoding.encode(line) + "\r\n";
        writeBytes(folder.file("backup.ini"), ini);
        testing::FakeOdbc fake;
        fake.reply = [](const std::string&, const StringList&) {
            return testing::FakeOdbc::Reply{testing::FakeOdbc::rows({"name"}, {})};
        };
        InlineHost host;
        testing::FakeConsoleView view;
        ManualClock clock{kMonday0729};
        Console console{view, host, clock, folder.file("backup.ini"), fake.odbc()};
        ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
        ASSERT_EQ(fake.connects().size(), 1u);
        connectionStrings.push_back(fake.connects()[0].connectionString);
    }
    EXPECT_EQ(connectionStrings[0], connectionStrings[1]);
    for (const char* text : {"SRV-BACĂU\\ŞCOALA", "{operaţor}", "{parolă}"})
        EXPECT_NE(connectionStrings[0].find(text), std::string::npos)
            << text << " in " << connectionStrings[0];
}

// A server's TLS, and how backup.ini's "Criptare" asks the console to meet it.
struct TlsCase {
    const char* tls;
    const char* profile;
    const char* encryptionLine; // "" for none
    const char* reason;         // the line below the box; nullptr when the console starts
};

void PrintTo(const TlsCase& c, std::ostream* out) {
    *out << c.tls << " " << c.profile << " " << c.encryptionLine;
}

class ConsoleOverTlsTest : public ::testing::TestWithParam<TlsCase>, protected ConsoleFixture {
protected:
    ConsoleOverTlsTest()
        : ConsoleFixture(
              {.databases = {"SALES"}, .tls = GetParam().tls, .tlsProfile = GetParam().profile}) {}
};

TEST_P(ConsoleOverTlsTest, StartsAndBacksUpOrSaysWhyTheConnectionFailed) {
    const TlsCase& c = GetParam();
    Names lines{"[BAZE]", "1#SALES,1,0,0,0,0,0,0,0,07,30"};
    if (*c.encryptionLine)
        lines.insert(lines.begin(), c.encryptionLine);
    writeSettings(lines, "");
    if (c.reason) {
        EXPECT_EQ(console.FormCreate(), Console::StartOutcome::EndProgram);
        EXPECT_EQ(host.messages(),
                  Names{std::string("Parametrii de conectare sunt incorecti.\r\n") + c.reason});
        return;
    }
    ASSERT_EQ(console.FormCreate(), Console::StartOutcome::Running);
    expectScheduledBackupOfSales();
}

INSTANTIATE_TEST_SUITE_P(
    ServersOfEachGeneration, ConsoleOverTlsTest,
    ::testing::Values(
        TlsCase{"login-only", "tls1.2", "", nullptr}, TlsCase{"forced", "tls1.2", "", nullptr},
        TlsCase{"login-only", "tls1.0", "", nullptr}, TlsCase{"forced", "tls1.0", "", nullptr},
        TlsCase{"forced", "tls1.2", "Criptare=1", nullptr},
        TlsCase{"none", "tls1.2", "Criptare=1",
                "TLS handshake failed, or the server offers no encryption (Criptare=1)"},
        TlsCase{"login-only", "rc4-3des", "Criptare=0", nullptr},
        TlsCase{"login-only", "rc4-3des", "", "TLS handshake failed"},
        TlsCase{"forced", "rc4-3des", "Criptare=0", "TLS handshake failed"}),
    [](const ::testing::TestParamInfo<TlsCase>& info) {
        std::string name = std::string(info.param.tls) + "_" + info.param.profile + "_" +
                           (*info.param.encryptionLine ? info.param.encryptionLine : "default");
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

} // namespace
} // namespace korvane
