#include "console/engine/BackupJob.h"

#include "archive/ZipDirectory.h"
#include "common/TimeStamp.h"
#include "platform/InlineHost.h"
#include "platform/Paths.h"
#include "tests/support/ArchiveCheck.h"
#include "tests/support/FakeConsoleView.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::archiveHolds;
using testing::readBytes;
using testing::StandinServer;
using testing::TemporaryFolder;
using testing::writeBytes;
using Names = std::vector<std::string>;

const LocalTime kBackupTime{2006, 3, 15, 14, 30, 5};
const std::string kStamp = "_20060315_143005";

// A backup job against the stand-in server with real files: the backup folder and the network
// folder live in a temporary folder, and a copy of each .bak is kept as it is packed, to compare
// the archive's entry with.
class BackupJobTest : public ::testing::Test {
protected:
    BackupJobTest() {
        view.backupFolderText = folder.file("bak") + "/";
        view.networkFolderText = folder.file("net") + "/";
        EXPECT_EQ(connection.OpenSqlLogin("sa", "", server.serverName()), 0);
        host.onLongOperation = [this] {
            keepCopyOfBackup();
        };
    }

    std::string databaseFolder(const std::string& db) const { return view.backupFolderText + db; }
    // As the job composes them, with this system's separator.
    std::string backupFile(const std::string& db) const {
        return databaseFolder(db) + nativeSeparator() + db + kStamp + ".bak";
    }
    std::string archive(const std::string& db) const {
        return databaseFolder(db) + nativeSeparator() + db + kStamp + ".zip";
    }
    std::string networkCopy(const std::string& db) const {
        return view.networkFolderText + db + "/" + db + kStamp + ".zip";
    }
    // Every .bak as the archive writer is about to read it.
    void keepCopyOfBackup() {
        if (!fs::exists(view.backupFolderText))
            return;
        for (const auto& entry : fs::recursive_directory_iterator(view.backupFolderText))
            if (entry.path().extension() == ".bak")
                writeBytes(kept(entry.path().filename().string()),
                           readBytes(entry.path().string()));
    }
    std::string kept(const std::string& bakName) const { return folder.file(bakName + ".kept"); }
    ::testing::AssertionResult archiveHoldsBackup(const std::string& path,
                                                  const std::string& bakName) {
        return archiveHolds(path, {{bakName, kept(bakName)}});
    }

    StandinServer server{{.databases = {"SALES:2", "O'Brien]"}}};
    TemporaryFolder folder;
    InlineHost host;
    testing::FakeConsoleView view;
    ManualClock clock{kBackupTime};
    SqlConnection connection{host, SqlTimeouts::console()};
    TZip zip{host};
    BackupJob job{connection, zip, view, host, clock};
};

TEST_F(BackupJobTest, BacksUpPacksAndRemovesTheBak) {
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);

    EXPECT_FALSE(fs::exists(backupFile("SALES")));
    EXPECT_TRUE(archiveHoldsBackup(archive("SALES"), "SALES" + kStamp + ".bak"));
    EXPECT_GE(fs::file_size(kept("SALES" + kStamp + ".bak")), 2u << 20)
        << "as large as the database";
    EXPECT_TRUE(host.messages().empty());
    EXPECT_FALSE(fs::exists(folder.file("net"))) << "no network copy unless cbNet is ticked";
    EXPECT_FALSE(host.waitCursorShown());
    EXPECT_FALSE(connection.isOpen()) << "every job closes the connection";
}

TEST_F(BackupJobTest, NamesWithBracketAndQuoteReachTheServerWhole) {
    EXPECT_EQ(job.RunBackup("O'Brien]", view.backupFolderText), 0);
    EXPECT_TRUE(archiveHoldsBackup(archive("O'Brien]"), "O'Brien]" + kStamp + ".bak"));
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(BackupJobTest, NextJobReconnectsWithTheLoginThatWorked) {
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);
    EXPECT_TRUE(fs::exists(databaseFolder("SALES") + "/SALES_20060315_143006.zip"));
}

TEST_F(BackupJobTest, FolderWithoutTrailingSeparatorIsJoinedAsItStands) {
    const std::string bare = folder.file("Bak");
    EXPECT_EQ(job.RunBackup("SALES", bare), 0);
    EXPECT_TRUE(fs::exists(bare + "SALES/SALES" + kStamp + ".zip"));
}

TEST_F(BackupJobTest, NetworkCopyFollowsTheTicksAndNeverOverwrites) {
    struct Case {
        const char* name;
        LocalTime at;
        bool networkOnly;
        bool targetExists;
        bool localStays;
    };
    const Case cases[] = {
        {"copy, keep the local archive", {2006, 3, 15, 14, 31, 0}, false, false, true},
        {"copy, then remove the local archive", {2006, 3, 15, 14, 32, 0}, true, false, false},
        {"a file of that name is there: nothing shown", {2006, 3, 15, 14, 33, 0}, true, true, true},
    };
    view.networkCopy = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(c.at);
        const std::string name = "SALES_20060315_14" + std::to_string(c.at.minute) + "00";
        const std::string local = databaseFolder("SALES") + "/" + name + ".zip";
        const std::string remote = view.networkFolderText + "SALES/" + name + ".zip";
        if (c.targetExists) {
            fs::create_directories(view.networkFolderText + "SALES");
            writeBytes(remote, "someone else's file");
        }
        view.networkOnly = c.networkOnly;
        EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);
        EXPECT_EQ(fs::exists(local), c.localStays);
        if (c.targetExists)
            EXPECT_EQ(readBytes(remote), "someone else's file");
        else
            EXPECT_TRUE(archiveHoldsBackup(remote, name + ".bak"));
        EXPECT_FALSE(fs::exists(databaseFolder("SALES") + "/" + name + ".bak"));
    }
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(BackupJobTest, NetworkChoicesAreReadWhenTheNetworkStepComes) {
    const std::string laterFolder = folder.file("later") + "/";
    bool changed = false;
    host.onLongOperation = [&] {
        keepCopyOfBackup();
        if (changed)
            return;
        changed = true; // the operator changes the window while the shrink runs
        view.networkCopy = true;
        view.networkFolderText = laterFolder;
        view.networkOnly = true;
    };
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);
    EXPECT_TRUE(archiveHoldsBackup(laterFolder + "SALES/SALES" + kStamp + ".zip",
                                   "SALES" + kStamp + ".bak"));
    EXPECT_FALSE(fs::exists(archive("SALES")));
}

TEST_F(BackupJobTest, NetworkFolderThatCannotBeMadeSaysSoAndKeepsTheArchive) {
    writeBytes(folder.file("not-a-folder"), "");
    view.networkCopy = true;
    view.networkOnly = true;
    view.networkFolderText = folder.file("not-a-folder") + "/";
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);
    EXPECT_EQ(host.messages(), Names{"Nu-i folder"});
    EXPECT_TRUE(archiveHoldsBackup(archive("SALES"), "SALES" + kStamp + ".bak"));
}

TEST_F(BackupJobTest, FailedShrinkSkipsTheBackupAndShowsTheServersText) {
    server.setFaults({"fail shrink 5030 The database could not be exclusively locked."});
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), -1);
    EXPECT_EQ(host.messages(), Names{"The database could not be exclusively locked."});
    EXPECT_FALSE(fs::exists(backupFile("SALES")));
    EXPECT_FALSE(fs::exists(archive("SALES")));
    EXPECT_FALSE(host.waitCursorShown());
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(BackupJobTest, BackupFailingHalfWayGivesOneMessageAndNoArchive) {
    server.setFaults({"fail backup 3201 at 40 Cannot open backup device 'x'."});
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), -1);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_NE(host.messages()[0].find("Cannot open backup device 'x'."), std::string::npos);
    EXPECT_NE(host.messages()[0].find("BACKUP DATABASE is terminating abnormally."),
              std::string::npos);
    EXPECT_FALSE(fs::exists(archive("SALES")));
}

TEST_F(BackupJobTest, MissingDatabaseIsTheServersError) {
    EXPECT_EQ(job.RunBackup("GONE", view.backupFolderText), -1);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_NE(host.messages()[0].find("GONE"), std::string::npos) << host.messages()[0];
}

TEST_F(BackupJobTest, SecondJobInTheSameSecondKeepsItsBak) {
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);
    const std::string firstArchive = readBytes(archive("SALES"));
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), -1);

    EXPECT_TRUE(fs::exists(backupFile("SALES"))) << "the second backup is not lost";
    EXPECT_EQ(readBytes(archive("SALES")), firstArchive);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_NE(host.messages()[0].find(backupFile("SALES")), std::string::npos)
        << host.messages()[0];
}

TEST_F(BackupJobTest, AShrinkSilentForLongerThanTheTimeOutsStillEndsInABackup) {
    server.setFaults({"delay shrink 2500"});
    SqlConnection impatient{host, {10, 1, 1}};
    ASSERT_EQ(impatient.OpenSqlLogin("sa", "", server.serverName()), 0);
    BackupJob impatientJob{impatient, zip, view, host, clock};
    EXPECT_EQ(impatientJob.RunBackup("SALES", view.backupFolderText), 0);
    EXPECT_TRUE(host.messages().empty()) << host.messages()[0];
    EXPECT_TRUE(archiveHoldsBackup(archive("SALES"), "SALES" + kStamp + ".bak"));
    EXPECT_FALSE(fs::exists(backupFile("SALES")));
}

// Databases a schedule cannot back up now, on a server that has sys.databases and on one that
// has only sysdatabases.
TEST(BackupJobStates, TheScheduleSkipsWhatIsNotOnlineQuietlyAndTheOperatorHearsWhy) {
    struct Case {
        const char* database;
        BackupRequest request;
        int result;
        Names messages;
    };
    const std::vector<Case> everywhere = {
        {"OFF", BackupRequest::Scheduled, -1, {}},
        {"RES", BackupRequest::Scheduled, -1, {}},
        {"RO", BackupRequest::Scheduled, 0, {}},
        {"OFF",
         BackupRequest::Operator,
         -1,
         {"Database 'OFF' cannot be opened because it is offline."}},
        {"RO", BackupRequest::Operator, 0, {}},
    };
    for (const std::string release : {"2000", "2022"}) {
        SCOPED_TRACE(release);
        std::vector<Case> cases = everywhere;
        Names states = {"OFF OFFLINE", "RES RESTORING", "RO READ_ONLY"};
        // SQL Server 2000 has no snapshots.
        if (release != "2000") {
            states.push_back("SNAP SNAPSHOT OF RO");
            cases.push_back({"SNAP", BackupRequest::Scheduled, -1, {}});
            cases.push_back({"SNAP",
                             BackupRequest::Operator,
                             -1,
                             {"Cannot BACKUP or RESTORE a database snapshot.\r\nBACKUP DATABASE "
                              "is terminating abnormally."}});
        }
        StandinServer server(
            {.version = release, .databases = {"OFF", "RES", "RO", "SNAP"}, .states = states});
        TemporaryFolder folder;
        testing::FakeConsoleView view;
        ManualClock clock{kBackupTime};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.database) +
                         (c.request == BackupRequest::Operator ? " by the operator" : ""));
            InlineHost host;
            SqlConnection connection{host, SqlTimeouts::console()};
            ASSERT_EQ(connection.OpenSqlLogin("sa", "", server.serverName()), 0);
            TZip zip{host};
            BackupJob job{connection, zip, view, host, clock};
            clock.advance(std::chrono::seconds(1));
            const std::string stamp = FormatTimeStamp(clock.localNow());
            const std::string databaseFolder = folder.file(c.database) + "/";

            EXPECT_EQ(job.RunBackup(c.database, folder.path() + "/", c.request), c.result);
            EXPECT_EQ(host.messages(), c.messages);
            EXPECT_EQ(fs::exists(databaseFolder + c.database + stamp + ".zip"), c.result == 0);
            EXPECT_FALSE(fs::exists(databaseFolder + c.database + stamp + ".bak"));
            if (c.request == BackupRequest::Scheduled && c.result != 0) {
                EXPECT_FALSE(fs::exists(databaseFolder)) << "nothing made for a skipped database";
            }
            EXPECT_FALSE(connection.isOpen());
            EXPECT_FALSE(host.waitCursorShown());
        }
    }
}

// The server writes the .bak as its own account, as SQL Server on Linux does as mssql; the
// operator has given the backup folder to that account's group.
#ifndef _WIN32 // accounts and groups as Linux has them
TEST(BackupJobAccounts, TheServersGroupMayWriteInTheDatabaseFolderTheJobMakes) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start the stand-in as another account";
    const group* serverGroup = ::getgrnam("nogroup");
    ASSERT_TRUE(serverGroup && ::getpwnam("nobody")) << "the test needs nobody and nogroup";
    TemporaryFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0) << "the server must reach the folder";
    const std::string backups = folder.file("backups");
    fs::create_directory(backups);
    ASSERT_EQ(::chown(backups.c_str(), 0, serverGroup->gr_gid), 0);
    ASSERT_EQ(::chmod(backups.c_str(), 02775), 0);
    StandinServer server({.databases = {"SALES"}, .runAs = "nobody:nogroup"});

    const mode_t previousMask = ::umask(022);
    InlineHost host;
    testing::FakeConsoleView view;
    ManualClock clock{kBackupTime};
    SqlConnection connection{host, SqlTimeouts::console()};
    ASSERT_EQ(connection.OpenSqlLogin("sa", "", server.serverName()), 0);
    TZip zip{host};
    BackupJob job{connection, zip, view, host, clock};
    const int result = job.RunBackup("SALES", backups + "/");
    ::umask(previousMask);

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(host.messages().empty()) << host.messages()[0];
    EXPECT_TRUE(fs::exists(backups + "/SALES/SALES" + kStamp + ".zip"));
    EXPECT_FALSE(fs::exists(backups + "/SALES/SALES" + kStamp + ".bak"));
    struct stat made {};
    ASSERT_EQ(::stat((backups + "/SALES").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 02775u);
    EXPECT_EQ(made.st_gid, serverGroup->gr_gid);
}
#endif

} // namespace
} // namespace korvane
