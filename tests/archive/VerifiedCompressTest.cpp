#include "archive/VerifiedCompress.h"

#include "tests/archive/ArchiveTesting.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using testing::compressibleBytes;
using testing::writeBytes;
using testing::ZipBench;

TEST(CompressFileVerified, TrueOnlyWhenTheArchiveOnDiskListsTheFile) {
    ZipBench bench;
    const std::string archive = bench.folder.file("SALES_20060315_143005.zip");
    const std::string bak = bench.folder.file("SALES_20060315_143005.bak");
    writeBytes(bak, compressibleBytes(5000));
    EXPECT_TRUE(CompressFileVerified(bench.zip, archive, bak));

    // A second backup of the same second finds its name taken: nothing is added.
    writeBytes(bak, compressibleBytes(7000));
    EXPECT_FALSE(CompressFileVerified(bench.zip, archive, bak));
    EXPECT_FALSE(CompressFileVerified(bench.zip, bench.folder.file("missing/x.zip"), bak));
}

} // namespace
} // namespace korvane
