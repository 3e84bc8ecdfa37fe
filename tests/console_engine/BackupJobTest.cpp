#include "console/engine/BackupJob.h"

#include "archive/ZipDirectory.h"
#include "common/TimeStamp.h"
#include "platform/InlineHost.h"
#include "platform/Paths.h"
#include "tests/support/ArchiveCheck.h"
#include "tests/support/FakeConsoleView.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/FileSizeLimit.h"
#ifndef _WIN32
#include "tests/support/FuseShare.h"
#endif
#include "tests/support/HistoryFile.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UndeletableFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

namespace korvane {
namespace {

// Folders composed as the job composes them.
const std::string kSeparator(1, nativeSeparator());
#ifdef _WIN32
const char* const kHeldFileRefusal = "Device or resource busy"; // a sharing violation
#else
const char* const kHeldFileRefusal = "Operation not permitted";
#endif

namespace fs = std::filesystem;
using testing::archiveHolds;
using testing::FileSizeLimit;
using testing::HistoryLine;
using testing::HistoryLines;
using testing::readBytes;
using testing::readHistory;
using testing::StandinServer;
using testing::TemporaryFolder;
using testing::UndeletableFile;
using testing::writeBytes;
using Names = std::vector<std::string>;

const LocalTime kBackupTime{2006, 3, 15, 14, 30, 5};
const std::string kStamp = "_20060315_143005";
const std::string kRecorded = "2006-03-15 14:30:05"; // the time a line of the history gets

// Archives of SALES older than seven days at the backup time, and files that must outlive any
// retention: newer or exactly seven days old, another database's, a .bak, other names.
const Names kExpired{"SALES_20050101_000000.zip", "SALES_20060301_143005.zip",
                     "SALES_20060308_143004.zip"};
const Names kNeverExpire{"SALES_20060308_143005.zip",
                         "SALES_20060314_000000.zip",
                         "STOCK_20050101_000000.zip",
                         "SALES_20050101_000000.bak",
#ifndef _WIN32 // Windows names ignore case: this one would be the expired archive itself
                         "SALES_20050101_000000.ZIP",
#endif
                         "notes.txt"};
const char* const kFolderNamedLikeAnArchive = "SALES_20050102_000000.zip";

std::string sizeOf(const std::string& path) {
    return std::to_string(fs::file_size(path));
}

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
    // SALES's expired archives and the files that never expire, in a folder of its.
    void plantOldFiles(const std::string& salesFolder) {
        fs::create_directories(salesFolder + kFolderNamedLikeAnArchive);
        for (const Names& names : {kExpired, kNeverExpire})
            for (const std::string& name : names)
                writeBytes(salesFolder + name, name);
    }
    // What plantOldFiles leaves when retention has done its work, and the archives given.
    static Names afterRetention(const Names& archives) {
        Names left = kNeverExpire;
        left.push_back(kFolderNamedLikeAnArchive);
        left.insert(left.end(), archives.begin(), archives.end());
        return left;
    }
    static Names entriesOf(const std::string& path) {
        Names names;
        for (const auto& entry : fs::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // The details of the history's only line.
    std::string onlyDetails() const {
        const HistoryLines lines = readHistory(history.path());
        return lines.size() == 1 && lines[0].size() == 6 ? lines[0][5] : "(not one line)";
    }

    StandinServer server{{.databases = {"SALES:2", "O'Brien]"}}};
    TemporaryFolder folder;
    InlineHost host;
    testing::FakeConsoleView view;
    ManualClock clock{kBackupTime};
    SqlConnection connection{host, SqlTimeouts::console()};
    TZip zip{host};
    JobHistory history{folder.file("backup.ini"), "KorvaneConsole", clock};
    BackupJob job{connection, zip, view, host, clock, history};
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

    // The injected clock stands still, so every step takes 0 seconds.
    EXPECT_EQ(readHistory(history.path()),
              (HistoryLines{
                  {kRecorded, "KorvaneConsole", "Backup", "SALES", "OK",
                   "shrink=0s; backup=0s; bak_octeti=" + sizeOf(kept("SALES" + kStamp + ".bak")) +
                       "; arhivare=0s; arhiva=" + archive("SALES") +
                       "; arhiva_octeti=" + sizeOf(archive("SALES"))}}));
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
        const char* outcome; // before the network path, and after it
        const char* afterPath;
    };
    const Case cases[] = {
        {"copy, keep the local archive",
         {2006, 3, 15, 14, 31, 0},
         false,
         false,
         true,
         "copiata ",
         ""},
        {"copy, then remove the local archive",
         {2006, 3, 15, 14, 32, 0},
         true,
         false,
         false,
         "copiata ",
         ", arhiva locala stearsa"},
        {"a file of that name is there: nothing shown",
         {2006, 3, 15, 14, 33, 0},
         true,
         true,
         true,
         "exista deja ",
         ""},
    };
    view.networkCopy = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(c.at);
        const std::string name = "SALES_20060315_14" + std::to_string(c.at.minute) + "00";
        const std::string local = databaseFolder("SALES") + kSeparator + name + ".zip";
        const std::string remote = view.networkFolderText + "SALES" + kSeparator + name + ".zip";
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
        const HistoryLines lines = readHistory(history.path());
        ASSERT_FALSE(lines.empty());
        EXPECT_THAT(lines.back()[5],
                    ::testing::EndsWith("; copiere_retea=0s; retea=" + std::string(c.outcome) +
                                        remote + c.afterPath));
    }
    EXPECT_TRUE(host.messages().empty());
}

#ifndef _WIN32 // FUSE
TEST_F(BackupJobTest, ANetworkShareThatTakesNoModesGetsItsCopyAllTheSame) {
    testing::FuseShare share;
    KORVANE_SKIP_WITHOUT_FUSE_SHARE(share);
    view.networkCopy = true;
    view.networkFolderText = share.path() + "/";
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);
    EXPECT_TRUE(host.messages().empty()) << host.messages()[0];
    const std::string copy = share.file("SALES/SALES" + kStamp + ".zip");
    EXPECT_EQ(readBytes(copy), readBytes(archive("SALES")));
    EXPECT_THAT(onlyDetails(), ::testing::HasSubstr("; retea=copiata " + copy));
    EXPECT_EQ(entriesOf(share.path() + "/SALES"), Names{"SALES" + kStamp + ".zip"})
        << "no temporary file left";
}
#endif

// A disk that damages the archive as it is written, or drops a byte of it: the job keeps its .bak
// and makes no archive and no network copy.
TEST_F(BackupJobTest, ArchiveThatDoesNotReadBackAsTheBackupKeepsTheBak) {
    using Fault = testing::FaultyDisk::Fault;
    const Fault faults[] = {Fault::DamagedByte, Fault::ShortWrite};
    view.networkCopy = true;
    view.networkOnly = true;
    for (const Fault fault : faults) {
        SCOPED_TRACE(fault == Fault::DamagedByte ? "damaged byte" : "short write");
        testing::FaultyDisk disk(fault, 100000);
        zip.setOutputSeam(disk.seam());
        const std::size_t shown = host.messages().size();
        EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), -1);
        EXPECT_TRUE(disk.struck());
        EXPECT_EQ(readBytes(backupFile("SALES")), readBytes(kept("SALES" + kStamp + ".bak")));
        EXPECT_FALSE(fs::exists(archive("SALES")));
        EXPECT_FALSE(fs::exists(folder.file("net")));
        ASSERT_EQ(host.messages().size(), shown + 1);
        EXPECT_EQ(host.messages().back(),
                  "Backup-ul nu a putut fi arhivat (archive data does not match the backup "
                  "file).\r\nFisierul de backup a fost pastrat:\r\n" +
                      backupFile("SALES"));
        const HistoryLines lines = readHistory(history.path());
        ASSERT_FALSE(lines.empty());
        EXPECT_THAT(lines.back()[5],
                    ::testing::HasSubstr("archive data does not match the backup file"));
        fs::remove(backupFile("SALES"));
    }
}

// A network folder that gives back other bytes than were copied, or fewer: the copy is removed
// and the local archive stays, though "Bak numai in retea" is ticked.
TEST_F(BackupJobTest, NetworkCopyThatDoesNotReadBackAsTheArchiveIsRemoved) {
    struct Case {
        const char* what;
        std::function<void(const std::string& copy)> spoil;
    };
    const Case cases[] = {
        {"damaged byte",
         [](const std::string& copy) {
             std::string bytes = readBytes(copy);
             bytes[bytes.size() / 2] ^= 0x10;
             writeBytes(copy, bytes);
         }},
        {"one byte short",
         [](const std::string& copy) {
             fs::resize_file(copy, fs::file_size(copy) - 1);
         }},
    };
    view.networkCopy = true;
    view.networkOnly = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool spoiled = false;
        host.onLongOperation = [&] {
            keepCopyOfBackup();
            if (!spoiled && fs::exists(networkCopy("SALES"))) {
                c.spoil(networkCopy("SALES")); // once placed, before it is read back
                spoiled = true;
            }
        };
        EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);
        EXPECT_TRUE(spoiled);
        EXPECT_FALSE(fs::exists(networkCopy("SALES")));
        EXPECT_TRUE(archiveHoldsBackup(archive("SALES"), "SALES" + kStamp + ".bak"));
        EXPECT_FALSE(fs::exists(backupFile("SALES")));
        EXPECT_TRUE(host.messages().empty());
        const HistoryLines lines = readHistory(history.path());
        ASSERT_FALSE(lines.empty());
        EXPECT_THAT(lines.back()[5],
                    ::testing::EndsWith("; retea=esuata (the copy does not read back as the "
                                        "archive; the copy was removed)"));
        fs::remove(archive("SALES"));
    }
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
    EXPECT_THAT(onlyDetails(),
                ::testing::EndsWith("; retea=Nu-i folder (Cannot create the folder '" +
                                    view.networkFolderText + "SALES" + kSeparator +
                                    "': Not a directory)"));
    EXPECT_EQ(readHistory(history.path())[0][4], "OK") << "the backup itself succeeded";
}

TEST_F(BackupJobTest, FailedShrinkSkipsTheBackupAndShowsTheServersText) {
    server.setFaults({"fail shrink 5030 The database could not be exclusively locked."});
    HistoryLines beforeTheBox;
    host.onPendingMessages = [&] {
        if (host.messages().empty())
            beforeTheBox = readHistory(history.path());
    };
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), -1);
    EXPECT_EQ(host.messages(), Names{"The database could not be exclusively locked."});
    EXPECT_FALSE(fs::exists(backupFile("SALES")));
    EXPECT_FALSE(fs::exists(archive("SALES")));
    EXPECT_FALSE(host.waitCursorShown());
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(beforeTheBox,
              (HistoryLines{{kRecorded, "KorvaneConsole", "Backup", "SALES", "EROARE",
                             "shrink=0s; eroare=The database could not be exclusively locked."}}))
        << "a box that nobody closes keeps no failure from the history";
    EXPECT_EQ(readHistory(history.path()), beforeTheBox);
}

TEST_F(BackupJobTest, BackupFailingHalfWayGivesOneMessageAndNoArchive) {
    server.setFaults({"fail backup 3201 at 40 Cannot open backup device 'x'."});
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), -1);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_NE(host.messages()[0].find("Cannot open backup device 'x'."), std::string::npos);
    EXPECT_NE(host.messages()[0].find("BACKUP DATABASE is terminating abnormally."),
              std::string::npos);
    EXPECT_FALSE(fs::exists(archive("SALES")));
    const HistoryLines lines = readHistory(history.path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][4], "EROARE");
    EXPECT_THAT(lines[0][5], ::testing::StartsWith("shrink=0s; backup=0s; eroare="));
    EXPECT_THAT(lines[0][5], ::testing::HasSubstr("Cannot open backup device 'x'. | "));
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
    const HistoryLines lines = readHistory(history.path());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1][4], "EROARE");
    EXPECT_THAT(
        lines[1][5],
        ::testing::EndsWith("; arhivare=0s; eroare=Backup-ul nu a putut fi arhivat (the archive "
                            "already holds a file named SALES" +
                            kStamp + ".bak: " + archive("SALES") +
                            "). | Fisierul de backup a fost pastrat: | " + backupFile("SALES")));
}

TEST_F(BackupJobTest, WhatStandsInTheArchivesWayIsNamedAndKeepsTheBak) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
        std::string reason; // before the path
    };
    const std::vector<Case> cases{
        {"a folder", [](const std::string& path) { fs::create_directory(path); },
         "the archive name is taken by a folder: "},
        {"a read-only archive",
         [](const std::string& path) {
             writeBytes(path, "");
             fs::permissions(path, fs::perms::owner_read);
         },
         "the archive is read-only: "},
        {"a file that is no archive", [](const std::string& path) { writeBytes(path, "notes"); },
         "the archive name is taken by a file that is not a readable ZIP archive: "},
    };
    // Windows removes no read-only file.
    const auto clear = [&] {
        std::error_code ignored;
        fs::permissions(archive("SALES"), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(databaseFolder("SALES"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        fs::create_directories(databaseFolder("SALES"));
        c.plant(archive("SALES"));
        const std::size_t shown = host.messages().size();
        EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), -1);
        ASSERT_EQ(host.messages().size(), shown + 1);
        EXPECT_EQ(host.messages().back(),
                  "Backup-ul nu a putut fi arhivat (" + c.reason + archive("SALES") +
                      ").\r\nFisierul de backup a fost pastrat:\r\n" + backupFile("SALES"));
        EXPECT_TRUE(fs::exists(backupFile("SALES")));
    }
    clear();
}

TEST_F(BackupJobTest, ExpiredArchivesOfTheDatabaseGoHereAndInTheNetworkFolder) {
    const std::string local = databaseFolder("SALES") + kSeparator;
    const std::string remote = view.networkFolderText + "SALES" + kSeparator;
    plantOldFiles(local);
    plantOldFiles(remote);
    view.networkCopy = true;
    job.setKeepDays(7);
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);

    const std::string made = "SALES" + kStamp + ".zip";
    EXPECT_THAT(entriesOf(local), ::testing::UnorderedElementsAreArray(afterRetention({made})));
    EXPECT_THAT(entriesOf(remote), ::testing::UnorderedElementsAreArray(afterRetention({made})));
    EXPECT_TRUE(archiveHoldsBackup(remote + made, "SALES" + kStamp + ".bak"));
    for (const std::string& folderPath : {remote, local})
        for (const std::string& name : kExpired)
            EXPECT_THAT(onlyDetails(), ::testing::HasSubstr("; sters=" + folderPath + name));
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(BackupJobTest, NothingIsRemovedAfterAFailedBackupOrWithoutDaysToKeep) {
    struct Case {
        const char* name;
        std::optional<int> keepDays;
        const char* fault;
        bool archiveStepFails; // an archive of that name already holds an entry of that name
    };
    const Case cases[] = {
        {"the server fails the backup", 7, "fail backup 3201 Cannot open backup device 'x'.",
         false},
        {"the archive step adds nothing", 7, nullptr, true},
        {"no days to keep", std::nullopt, nullptr, false},
    };
    int minute = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(LocalTime{2006, 3, 15, 14, ++minute, 0});
        const std::string local = databaseFolder("SALES") + "/";
        fs::remove_all(local);
        if (c.archiveStepFails) {
            job.setKeepDays(std::nullopt);
            ASSERT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);
        }
        plantOldFiles(local);
        if (c.fault)
            server.setFaults({c.fault});
        job.setKeepDays(c.keepDays);
        const int result = job.RunBackup("SALES", view.backupFolderText);

        EXPECT_EQ(result, c.keepDays ? -1 : 0);
        for (const std::string& name : kExpired)
            EXPECT_TRUE(fs::exists(local + name)) << name;
    }
}

TEST_F(BackupJobTest, TheNetworkFolderIsThinnedOutOnlyWhenThisJobsArchiveReachedIt) {
    const std::string remote = view.networkFolderText + "SALES/";
    plantOldFiles(remote);
    writeBytes(remote + "SALES" + kStamp + ".zip", "someone else's file");
    view.networkCopy = true;
    job.setKeepDays(7);
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);

    for (const std::string& name : kExpired)
        EXPECT_TRUE(fs::exists(remote + name)) << name;
    EXPECT_EQ(readBytes(remote + "SALES" + kStamp + ".zip"), "someone else's file");
    EXPECT_TRUE(fs::exists(archive("SALES"))) << "the local archive stays, as without retention";
}

TEST_F(BackupJobTest, TheArchiveJustMadeStaysWhenTheClockPassesTheLimitDuringTheJob) {
    bool jumped = false;
    host.onLongOperation = [&] {
        keepCopyOfBackup();
        if (!jumped)
            clock.advance(std::chrono::hours(24 * 3)); // a clock put right in mid-job
        jumped = true;
    };
    view.networkCopy = true;
    job.setKeepDays(1);
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);
    EXPECT_TRUE(archiveHoldsBackup(archive("SALES"), "SALES" + kStamp + ".bak"));
    EXPECT_TRUE(archiveHoldsBackup(networkCopy("SALES"), "SALES" + kStamp + ".bak"));
}

TEST_F(BackupJobTest, ARemovalThatFailsIsRecordedAndNeverShown) {
    const std::string local = databaseFolder("SALES") + kSeparator;
    plantOldFiles(local);
    const UndeletableFile held(local + kExpired[0]);
    if (!held.held())
        GTEST_SKIP() << "this machine cannot keep a file from being removed";
    job.setKeepDays(7);
    EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);

    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(fs::exists(local + kExpired[0]));
    EXPECT_FALSE(fs::exists(local + kExpired[1])) << "the other removals go on";
    EXPECT_THAT(onlyDetails(), ::testing::HasSubstr("; eroare_stergere=Cannot remove '" + local +
                                                    kExpired[0] + "': " + kHeldFileRefusal));
    EXPECT_EQ(readHistory(history.path())[0][4], "OK");
}

TEST_F(BackupJobTest, AHistoryThatCannotBeWrittenNeverStopsABackup) {
    KORVANE_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const std::string historyPath = history.path();
    // Over the file size limit below, yet short of the size at which it would be renamed.
    const std::string fullHistory(900 << 10, 'x');
    const Case cases[] = {
        {"a folder stands at its path",
         [&] {
             fs::create_directory(historyPath);
         }},
        {"the disk is full",
         [&] {
             writeBytes(historyPath, fullHistory);
         }},
    };
    host.onLongOperation = {}; // no copy of the .bak under the limit; the job checks the archive
    int minute = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(historyPath);
        c.spoil();
        clock.set(LocalTime{2006, 3, 15, 14, ++minute, 0});
        const std::string name = "SALES_20060315_14" + std::to_string(minute) + "00";
        {
            const FileSizeLimit diskFull(800 << 10); // room for the archive, not the history
            EXPECT_EQ(job.RunBackup("SALES", view.backupFolderText), 0);
        }
        EXPECT_TRUE(fs::exists(databaseFolder("SALES") + "/" + name + ".zip"));
        EXPECT_FALSE(fs::exists(databaseFolder("SALES") + "/" + name + ".bak"));
        EXPECT_TRUE(host.messages().empty());
    }
    EXPECT_TRUE(readBytes(historyPath) == fullHistory);
}

TEST_F(BackupJobTest, AShrinkSilentForLongerThanTheTimeOutsStillEndsInABackup) {
    server.setFaults({"delay shrink 2500"});
    SqlConnection impatient{host, {10, 1, 1}};
    ASSERT_EQ(impatient.OpenSqlLogin("sa", "", server.serverName()), 0);
    BackupJob impatientJob{impatient, zip, view, host, clock, history};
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
        JobHistory history{folder.file("backup.ini"), "KorvaneConsole", clock};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.database) +
                         (c.request == BackupRequest::Operator ? " by the operator" : ""));
            InlineHost host;
            SqlConnection connection{host, SqlTimeouts::console()};
            ASSERT_EQ(connection.OpenSqlLogin("sa", "", server.serverName()), 0);
            TZip zip{host};
            BackupJob job{connection, zip, view, host, clock, history};
            clock.advance(std::chrono::seconds(1));
            const std::string stamp = formatTimeStamp(clock.localNow());
            const std::string databaseFolder = folder.file(c.database) + "/";

            EXPECT_EQ(job.RunBackup(c.database, folder.path() + "/", c.request), c.result);
            EXPECT_EQ(host.messages(), c.messages);
            EXPECT_EQ(fs::exists(databaseFolder + c.database + stamp + ".zip"), c.result == 0);
            EXPECT_FALSE(fs::exists(databaseFolder + c.database + stamp + ".bak"));
            const HistoryLine line = readHistory(history.path()).back();
            EXPECT_EQ(line[4], c.result == 0 ? "OK" : "EROARE");
            if (c.request == BackupRequest::Scheduled && c.result != 0) {
                EXPECT_FALSE(fs::exists(databaseFolder)) << "nothing made for a skipped database";
                EXPECT_EQ(line[5], "eroare=Baza de date nu este online; backup-ul programat a "
                                   "fost sarit.");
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
    JobHistory history{folder.file("backup.ini"), "KorvaneConsole", clock};
    BackupJob job{connection, zip, view, host, clock, history};
    const int result = job.RunBackup("SALES", backups + "/");
    ::umask(previousMask);

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(host.messages().empty()) << host.messages()[0];
    EXPECT_TRUE(fs::exists(backups + "/SALES/SALES" + kStamp + ".zip"));
    EXPECT_FALSE(fs::exists(backups + "/SALES/SALES" + kStamp + ".bak"));
    struct stat made {};
    ASSERT_EQ(::stat((backups + "/SALES").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 02770u);
    EXPECT_EQ(made.st_gid, serverGroup->gr_gid);
}
#endif

} // namespace
} // namespace korvane
