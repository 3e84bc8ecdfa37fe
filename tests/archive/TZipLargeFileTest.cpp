#include "archive/TZip.h"
#include "archive/ZipDirectory.h"
#include "tests/archive/ArchiveTesting.h"
#include "tests/support/ArchiveCheck.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace korvane {
namespace {

using testing::archiveHolds;
using testing::field16;
using testing::field32;
using testing::readBytes;
using testing::ZipBench;

constexpr std::uint64_t kLargeSize = (std::uint64_t{1} << 32) + 100000;

// The size that the archive's directory lists for an entry; 0 when it lists none of that name.
std::uint64_t listedSize(const std::string& archive, const std::string& name) {
    const ZipDirectory directory = ZipDirectory::read(archive);
    const ZipEntry* entry = directory.findIgnoringCase(name);
    return entry ? entry->uncompressedSize : 0;
}

// A file over 4 GiB that takes no disk space but for a few marked blocks.
void makeSparseFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    for (const std::uint64_t at : {std::uint64_t{0}, std::uint64_t{3} << 30, kLargeSize - 7}) {
        ASSERT_EQ(::pwrite(descriptor, "MARKED!", 7, static_cast<off_t>(at)), 7);
    }
    ASSERT_EQ(::ftruncate(descriptor, static_cast<off_t>(kLargeSize)), 0);
    ::close(descriptor);
}

TEST(TZipLargeFile, FileOver4GiBGetsZip64SizesThatEveryReaderUnderstands) {
    ZipBench bench;
    const std::string bak = bench.folder.file("BIG.bak");
    makeSparseFile(bak);
    const std::string archive = bench.folder.file("BIG.zip");

    ASSERT_EQ(bench.zip.CompressFile(archive, bak), 1);

    const std::string bytes = readBytes(archive);
    EXPECT_EQ(field16(bytes, 4), 45);
    EXPECT_EQ(field32(bytes, 18), 0xFFFFFFFFu);
    EXPECT_EQ(field32(bytes, 22), 0xFFFFFFFFu);
    EXPECT_EQ(field16(bytes, 28), 20); // the Zip64 block: both sizes
    EXPECT_EQ(field16(bytes, 30 + 7), 0x0001);
    EXPECT_EQ(listedSize(archive, "BIG.bak"), kLargeSize);

    // Kept with its Zip64 block when another file joins it; the readers check both at once.
    const std::string small = bench.folder.file("SMALL.bak");
    testing::writeBytes(small, testing::compressibleBytes(10000));
    ASSERT_EQ(bench.zip.CompressFile(archive, small), 1);
    EXPECT_EQ(listedSize(archive, "BIG.bak"), kLargeSize);
    EXPECT_TRUE(archiveHolds(archive, {{"BIG.bak", bak}, {"SMALL.bak", small}}));
}

} // namespace
} // namespace korvane
