#include "platform/FileError.h"
#include "platform/FileIO.h"
#include "platform/FileReader.h"
#include "platform/FileStatus.h"
#include "platform/Paths.h"
#include "platform/ProgramFolder.h"
#include "platform/TempFile.h"
#include "platform/TextCase.h"
#include "platform/Windows1250.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace korvane {
namespace {

using testing::readBytes;
using testing::TemporaryFolder;
using testing::writeBytes;

std::wstring wide(const std::string& utf8) {
    std::wstring text(utf8.size(), L'\0');
    text.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                              static_cast<int>(text.size()))));
    return text;
}

DWORD attributesOf(const std::string& path) {
    return ::GetFileAttributesW(wide(path).c_str());
}

TEST(WindowsPaths, FoldersAndNamesOfDriveShareAndLongPaths) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {R"(D:\BACKUP\SALES\SALES_20260315_143005.bak)", R"(D:\BACKUP\SALES)",
         "SALES_20260315_143005.bak"},
        {R"(D:\SALES.bak)", R"(D:\)", "SALES.bak"},
        {R"(D:/BACKUP/SALES.zip)", "D:/BACKUP", "SALES.zip"},
        {R"(\\server\share\SALES.zip)", R"(\\server\share)", "SALES.zip"},
        {R"(\\server\share\net\SALES.zip)", R"(\\server\share\net)", "SALES.zip"},
        {R"(\\?\D:\BACKUP\SALES.bak)", R"(\\?\D:\BACKUP)", "SALES.bak"},
        {R"(\\?\D:\SALES.bak)", R"(\\?\D:\)", "SALES.bak"},
        {R"(\\?\UNC\server\share\SALES.zip)", R"(\\?\UNC\server\share)", "SALES.zip"},
        {"SALES.bak", ".", "SALES.bak"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parentFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
    }
    EXPECT_EQ(nativeSeparator(), '\\');
}

// Deeper than the classic limit of 260 characters, as a share's folders can reach.
std::string longFolderIn(const TemporaryFolder& folder) {
    std::string path = folder.path();
    while (path.size() < 400)
        path += "\\BACKUP_KORVANE_" + std::to_string(path.size());
    return path;
}

TEST(WindowsPaths, LongPathsAreMadeWrittenCommittedAndRemoved) {
    TemporaryFolder folder;
    for (const std::string& base : {longFolderIn(folder), R"(\\?\)" + longFolderIn(folder) + "X"}) {
        std::error_code error;
        ASSERT_TRUE(createFolders(base + "\\SALES\\", error)) << base << ": " << error.message();
        const std::string file = base + "\\SALES\\backup.ini";
        writeWholeFile(file, "Server=(local)\r\n", NewFilePermissions::OwnerOnly);
        EXPECT_EQ(readWholeFile(file), "Server=(local)\r\n");
        ASSERT_TRUE(fileStatus(file));
        EXPECT_EQ(fileStatus(file)->size, 16u);
        EXPECT_TRUE(
            copyFileWithoutOverwrite(file, base + "\\copy.ini", NewFilePermissions::Default));
        EXPECT_FALSE(
            copyFileWithoutOverwrite(file, base + "\\copy.ini", NewFilePermissions::Default));
        EXPECT_TRUE(volumeIsReadable(file));
        EXPECT_NO_THROW(removeFile(file));
        EXPECT_FALSE(fileExists(file));
    }
}

TEST(WindowsPaths, UnicodeNamesReachTheSystemAsTheyAreWritten) {
    TemporaryFolder folder;
    std::error_code error;
    ASSERT_TRUE(createFolders(folder.path() + "\\Bacău\\Ștefan", error)) << error.message();
    writeWholeFile(folder.path() + "\\Bacău\\Ștefan\\ț.bak", "x", NewFilePermissions::Default);

    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(wide(folder.path() + "\\Bac*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    ::FindClose(search);
    EXPECT_EQ(std::wstring(found.cFileName), L"Bac\u0103u");
    EXPECT_TRUE(regularFileExists(folder.path() + "\\Bacău\\Ștefan\\ț.bak"));
}

TEST(WindowsVolumes, TheDriveOrShareOfAPathMustAnswer) {
    EXPECT_TRUE(volumeIsReadable(R"(C:\no such folder\SALES.zip)"));
    EXPECT_TRUE(volumeIsReadable("SALES.zip")) << "the current folder's drive";
    EXPECT_FALSE(volumeIsReadable(R"(Q:\BACKUP\SALES.zip)")) << "no drive Q: here";
    EXPECT_FALSE(volumeIsReadable(R"(\\nosuchserver\share\SALES.zip)"));
}

TEST(WindowsAttributes, AreReadAsTheSystemKeepsThem) {
    TemporaryFolder folder;
    const std::string file = folder.file("SALES.bak");
    writeBytes(file, "bak");
    ASSERT_TRUE(fileStatus(file));
    EXPECT_EQ(fileStatus(file)->attributes, kAttributeArchive) << "a freshly written file";

    ::SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    const std::uint32_t set = kAttributeHidden | kAttributeReadOnly;
    EXPECT_EQ(fileStatus(file)->attributes & set, set);
    EXPECT_EQ(fileStatus(file)->mode, 0100444u) << "what a Unix reader of an archive sees";
    EXPECT_EQ(fileStatus(folder.path())->attributes & kAttributeDirectory, kAttributeDirectory);
    ::SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsShareModes, NobodyWritesAFileWhileItIsRead) {
    TemporaryFolder folder;
    const std::string archive = folder.file("SALES.zip");
    writeBytes(archive, "PK");
    FileReader reader(archive);

    const HANDLE writer =
        ::CreateFileW(wide(archive).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE)
        ::CloseHandle(writer);

    FileReader secondReader(archive);
    char bytes[2] = {};
    EXPECT_EQ(secondReader.read(bytes, 2), 2u) << "other readers are welcome";
}

TEST(WindowsTempFile, CommitKeepsTheReplacedFilesAttributes) {
    TemporaryFolder folder;
    const std::string target = folder.file("backup.ini");
    writeBytes(target, "old");
    ::SetFileAttributesW(wide(target).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);

    writeWholeFile(target, "new", NewFilePermissions::OwnerOnly);

    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(attributesOf(target),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ::SetFileAttributesW(wide(target).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"backup.ini"});
}

TEST(WindowsTempFile, AFileOpenWithoutSharingCannotBeReplacedAndStaysWhole) {
    TemporaryFolder folder;
    const std::string target = folder.file("SALES.zip");
    writeBytes(target, "old archive");
    const HANDLE held = ::CreateFileW(wide(target).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        TempFile file(folder.path(), "qbr", NewFilePermissions::Default);
        file.write("new archive");
        EXPECT_THROW(file.commitAs(target), FileError);
    }
    ::CloseHandle(held);
    EXPECT_EQ(readBytes(target), "old archive");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"SALES.zip"});
}

TEST(WindowsText, Windows1250IsTheSystemsOwnCodePage1250) {
    for (int byte = 0; byte < 256; ++byte) {
        const char narrow = static_cast<char>(byte);
        wchar_t system = 0;
        ASSERT_EQ(::MultiByteToWideChar(1250, 0, &narrow, 1, &system, 1), 1);
        std::string expected;
        expected.resize(static_cast<std::size_t>(
            ::WideCharToMultiByte(CP_UTF8, 0, &system, 1, nullptr, 0, nullptr, nullptr)));
        ::WideCharToMultiByte(CP_UTF8, 0, &system, 1, expected.data(),
                              static_cast<int>(expected.size()), nullptr, nullptr);
        EXPECT_EQ(windows1250ToUtf8(std::string(1, narrow)), expected) << "byte " << byte;
        EXPECT_EQ(utf8ToWindows1250(expected), std::string(1, narrow)) << "byte " << byte;
    }
}

TEST(WindowsText, CaseFoldsAsTheLocaleDoes) {
    EXPECT_EQ(foldCase("SALES_ĂÂÎȘȚ.BAK"), "sales_ăâîșț.bak");
    EXPECT_EQ(foldCase("A\xFF"
                       "B"),
              "a\xFF"
              "b")
        << "bytes that are not UTF-8 stay";
}

TEST(WindowsProgramFolder, HoldsTheRunningProgram) {
    const std::string folder = programFolder();
    EXPECT_NE(folder.back(), '\\');
    EXPECT_TRUE(regularFileExists(folder + "\\WindowsPlatformTest.exe")) << folder;
}

} // namespace
} // namespace korvane
