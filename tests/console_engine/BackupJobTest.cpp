#include "console/engine/BackupJob.h"

#include "archive/ZipDirectory.h"
#include "platform/InlineHost.h"
#include "tests/support/ArchiveCheck.h"
#include "tests/support/FakeConsoleView.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/StandinServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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
    std::string backupFile(const std::string& db) const {
        return databaseFolder(db) + "/" + db + kStamp + ".bak";
    }
    std::string archive(const std::string& db) const {
        return databaseFolder(db) + "/" + db + kStamp + ".zip";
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
                fs::copy_file(entry.path(), kept(entry.path().filename().string()),
                              fs::copy_options::overwrite_existing);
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
        host.onPendingMessages = [&] {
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

} // namespace
} // namespace korvane
