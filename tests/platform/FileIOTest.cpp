#include "platform/FileIO.h"

#include "platform/FileError.h"
#include "platform/FileReader.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

using testing::readBytes;
using testing::TemporaryFolder;
using testing::writeBytes;

TEST(WriteWholeFile, FailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
    KORVANE_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    TemporaryFolder folder;
    const std::string target = folder.file("backup.ini");
    writeBytes(target, "Server=(local)\r\n");
    try {
        testing::FileSizeLimit diskFull(1000);
        writeWholeFile(target, std::string(5000, 'x'), NewFilePermissions::OwnerOnly);
        FAIL() << "a write past the limit succeeded";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("File too large"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(readBytes(target), "Server=(local)\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"backup.ini"});
}

TEST(WriteWholeFile, FileSharedThroughALinkStaysShared) {
    TemporaryFolder folder;
#ifdef _WIN32
    GTEST_SKIP() << "links to files are for administrators on Windows";
#endif
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("program")));
    writeBytes(folder.file("program/backup.ini"), "Server=(local)\r\n");
    std::filesystem::create_symlink("program/backup.ini", folder.file("backup.ini"));

    writeWholeFile(folder.file("backup.ini"), "Server=other\r\n", NewFilePermissions::OwnerOnly);

    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("backup.ini")));
    EXPECT_EQ(readBytes(folder.file("program/backup.ini")), "Server=other\r\n");
}

TEST(FileReader, RefusesAFolderWhereAFileIsWanted) {
    TemporaryFolder folder;
    try {
        FileReader reader(folder.path());
        FAIL() << "a folder opened as a file";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("Is a directory"), std::string::npos)
            << error.what();
    }
}

TEST(ReadWholeFile, ReturnsEveryByteOrTheSystemReason) {
    TemporaryFolder folder;
    const std::string bytes("a\0b\r\n\xff", 6);
    writeBytes(folder.file("f"), bytes);
    EXPECT_EQ(readWholeFile(folder.file("f")), bytes);
    EXPECT_THROW(readWholeFile(folder.file("missing")), FileError);
}

TEST(CopyFileWithoutOverwrite, CopiesWholeBetweenBlocksAndNeverOverwrites) {
    TemporaryFolder folder;
    std::string content(20 << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7919 >> 3);
    writeBytes(folder.file("SALES.zip"), content);
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("net")));

    int blocks = 0;
    EXPECT_TRUE(copyFileWithoutOverwrite(folder.file("SALES.zip"), folder.file("net/SALES.zip"),
                                         NewFilePermissions::Default, [&] { ++blocks; }));
    EXPECT_EQ(readBytes(folder.file("net/SALES.zip")), content);
    EXPECT_GE(blocks, 2);

    writeBytes(folder.file("net/OTHER.zip"), "kept");
    EXPECT_FALSE(copyFileWithoutOverwrite(folder.file("SALES.zip"), folder.file("net/OTHER.zip"),
                                          NewFilePermissions::Default));
    EXPECT_EQ(readBytes(folder.file("net/OTHER.zip")), "kept");
}

TEST(CopyFileWithoutOverwrite, FailedCopyLeavesNoFileUnderTheTargetName) {
    KORVANE_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    TemporaryFolder folder;
    writeBytes(folder.file("SALES.zip"), std::string(64 << 10, 'z'));
    try {
        testing::FileSizeLimit diskFull(16 << 10);
        copyFileWithoutOverwrite(folder.file("SALES.zip"), folder.file("SALES-copy.zip"),
                                 NewFilePermissions::Default);
        FAIL() << "a copy past the limit succeeded";
    } catch (const FileError&) {
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"SALES.zip"});
    EXPECT_THROW(copyFileWithoutOverwrite(folder.file("missing.zip"), folder.file("x.zip"),
                                          NewFilePermissions::Default),
                 FileError);
}

} // namespace
} // namespace korvane
