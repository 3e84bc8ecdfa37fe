#include "archive/TZip.h"
#include "platform/FileIO.h"
#include "tests/archive/ArchiveTesting.h"
#include "tests/support/ArchiveCheck.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace korvane {
namespace {

using testing::archiveHolds;
using testing::compressibleBytes;
using testing::writeBytes;
using testing::ZipBench;

// Whether another program could open the file for writing now; it shares everything itself.
bool anotherWriterGetsIn(const std::string& path) {
    std::wstring wide(path.begin(), path.end()); // the test's paths are ASCII
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(file);
    return true;
}

TEST(TZipOnWindows, NobodyWritesTheArchiveWhileItIsReadForAnUpdate) {
    ZipBench bench;
    const std::string archive = bench.folder.file("SALES.zip");
    writeBytes(bench.folder.file("SALES_1.bak"), compressibleBytes(5000));
    ASSERT_EQ(bench.zip.CompressFile(archive, bench.folder.file("SALES_1.bak")), 1);
    writeBytes(bench.folder.file("SALES_2.bak"), compressibleBytes(3 << 20));

    int checkpoints = 0;
    int writersLetIn = 0;
    bench.host.onPendingMessages = [&] {
        ++checkpoints;
        writersLetIn += anotherWriterGetsIn(archive) ? 1 : 0;
    };
    ASSERT_EQ(bench.zip.CompressFile(archive, bench.folder.file("SALES_2.bak")), 1);

    EXPECT_GT(checkpoints, 1);
    EXPECT_EQ(writersLetIn, 0) << "of " << checkpoints << " tries while the archive was read";
    EXPECT_TRUE(anotherWriterGetsIn(archive)) << "the archive is free again afterwards";
    EXPECT_TRUE(archiveHolds(archive, {{"SALES_1.bak", bench.folder.file("SALES_1.bak")},
                                       {"SALES_2.bak", bench.folder.file("SALES_2.bak")}}));
}

TEST(TZipOnWindows, AnArchiveDeeperThanTheClassicPathLimitIsWrittenWhole) {
    ZipBench bench;
    std::string folder = bench.folder.path();
    while (folder.size() < 300)
        folder += "\\BACKUP_KORVANE_" + std::to_string(folder.size());
    std::error_code error;
    ASSERT_TRUE(createFolders(folder, error)) << error.message();
    const std::string bak = folder + "\\SALES_20260315_143005.bak";
    writeBytes(bench.folder.file("expected.bak"), compressibleBytes(2 << 20));
    ASSERT_TRUE(copyFileWithoutOverwrite(bench.folder.file("expected.bak"), bak,
                                         NewFilePermissions::Default));

    const std::string archive = folder + "\\SALES_20260315_143005.zip";
    ASSERT_EQ(bench.zip.CompressFile(archive, bak), 1) << ::testing::PrintToString(bench.codes());
    EXPECT_TRUE(
        archiveHolds(archive, {{"SALES_20260315_143005.bak", bench.folder.file("expected.bak")}}));
}

} // namespace
} // namespace korvane
