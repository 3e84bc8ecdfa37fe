#include "platform/TempFile.h"

#include "platform/FileError.h"
#include "platform/FileLock.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Umask.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace korvane {
namespace {

using testing::readBytes;
using testing::TemporaryFolder;
using testing::writeBytes;

unsigned modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

TEST(TempFile, LeavesNothingBehindUnlessCommitted) {
    TemporaryFolder folder;
    {
        TempFile file(folder.path(), "qbr", NewFilePermissions::Default);
        file.write("half an archive");
    }
    EXPECT_TRUE(folder.entries().empty());
}

TEST(TempFile, CommitReplacesTheTargetAndKeepsItsPermissions) {
    TemporaryFolder folder;
    const std::string target = folder.file("backup.ini");
    writeBytes(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    TempFile file(folder.path(), "qbr", NewFilePermissions::OwnerOnly);
    file.write("new content");
    file.writeAt(0, "N");
    EXPECT_EQ(file.size(), 11u);
    file.commitAs(target);

    EXPECT_EQ(readBytes(target), "New content");
#ifndef _WIN32 // Windows keeps access in the folder's access list, not in mode bits
    EXPECT_EQ(modeOf(target), 0640u);
#endif
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"backup.ini"});
}

TEST(TempFile, LargeFileWrittenToDiskAlongTheWayCommitsWhole) {
    TemporaryFolder folder;
    std::string expected;
    {
        TempFile file(folder.path(), "qbr", NewFilePermissions::Default);
        for (int piece = 0; expected.size() < 40u * 1024 * 1024; ++piece) {
            const std::string bytes(1024 * 1024 + piece, static_cast<char>('a' + piece % 26));
            file.write(bytes);
            expected += bytes;
        }
        file.writeAt(0, "HEADER");
        expected.replace(0, 6, "HEADER");
        file.commitAs(folder.file("big.zip"));
    }
    EXPECT_TRUE(readBytes(folder.file("big.zip")) == expected);
}

TEST(TempFile, NewTargetGetsTheRequestedPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "a new file on Windows takes the folder's access list";
#endif
    struct Case {
        mode_t umask;
        NewFilePermissions permissions;
        unsigned mode;
    };
    for (const Case& c : {Case{022, NewFilePermissions::OwnerOnly, 0600},
                          {022, NewFilePermissions::Default, 0644},
                          {002, NewFilePermissions::Default, 0664},
                          {022, NewFilePermissions::Backup, 0640},
                          {002, NewFilePermissions::Backup, 0640},
                          {077, NewFilePermissions::Backup, 0640}}) {
        SCOPED_TRACE(std::to_string(c.umask) + " " + std::to_string(c.mode));
        const testing::Umask umask(c.umask);
        TemporaryFolder folder;
        TempFile replacing(folder.path(), "qbr", c.permissions);
        replacing.commitAs(folder.file("committed"));
        EXPECT_EQ(modeOf(folder.file("committed")), c.mode);
        TempFile placed(folder.path(), "qbr", c.permissions);
        placed.commitAsNew(folder.file("placed"));
        EXPECT_EQ(modeOf(folder.file("placed")), c.mode);
    }
}

TEST(TempFile, FolderThatDoesNotExistIsReportedWithTheSystemReason) {
    TemporaryFolder folder;
    try {
        TempFile file(folder.file("missing"), "qbr", NewFilePermissions::Default);
        FAIL() << "a temporary file in a missing folder";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos)
            << error.what();
    }
}

TEST(TempFile, CommitAsNewNeverReplacesAFile) {
    TemporaryFolder folder;
    const std::string target = folder.file("SALES.zip");
    {
        TempFile file(folder.path(), "qbr", NewFilePermissions::Default);
        file.write("first");
        EXPECT_TRUE(file.commitAsNew(target));
    }
    {
        TempFile file(folder.path(), "qbr", NewFilePermissions::Default);
        file.write("second");
        EXPECT_FALSE(file.commitAsNew(target));
    }
    EXPECT_EQ(readBytes(target), "first");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"SALES.zip"});
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// Holds a file as a live writer of this system does: on Linux its lock, on Windows an open
// handle that does not share deletion.
class HeldFile {
public:
    explicit HeldFile(const std::string& path)
#ifdef _WIN32
        : m_open(path)
#else
        : m_lock(FileLock::tryLock(path))
#endif
    {
    }

private:
#ifdef _WIN32
    std::ifstream m_open;
#else
    std::optional<FileLock> m_lock;
#endif
};

TEST(TempFile, AWriterRemovesOnlyTheStaleTemporaryFilesOfItsOwnKind) {
    TemporaryFolder folder;
    struct Case {
        std::string name;
        bool old;
        bool held;
        bool removed;
    };
    const std::string prefix = kTempFilePrefix;
    const std::vector<Case> cases = {
        {prefix + "stale1", true, false, true},
        {prefix + "live01", true, true, false},
        {prefix + "fresh1", false, false, false},
        {prefix + "longer1", true, false, false},
        {"qbrstale1", true, false, false},
        {"SALES_20050101_000000.bak", true, false, false},
        // a writers' lock that a crash left behind, and one in use
        {std::filesystem::path(TempFile::nameFor(folder.path(), prefix, "A.zip"))
             .filename()
             .string(),
         true, false, true},
        {std::filesystem::path(TempFile::nameFor(folder.path(), prefix, "B.zip"))
             .filename()
             .string(),
         true, true, false},
    };
    const auto longAgo = std::filesystem::file_time_type::clock::now() - 2 * TempFile::staleAfter;
    std::vector<HeldFile> held;
    held.reserve(cases.size());
    for (const Case& c : cases) {
        writeBytes(folder.file(c.name), "part of a backup");
        if (c.old)
            std::filesystem::last_write_time(folder.file(c.name), longAgo);
        if (c.held)
            held.emplace_back(folder.file(c.name));
    }
    const std::string oldFolder = folder.file(prefix + "folder");
    std::filesystem::create_directory(oldFolder);
    std::error_code notOnEveryFileSystem;
    std::filesystem::last_write_time(oldFolder, longAgo, notOnEveryFileSystem);

    TempFile writer(folder.path(), kTempFilePrefix, NewFilePermissions::Default);

    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(folder.file(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(oldFolder));
}

} // namespace
} // namespace korvane
