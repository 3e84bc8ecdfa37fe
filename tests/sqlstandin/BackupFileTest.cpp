#include "tools/sqlstandin/BackupFile.h"

#include "tools/sqlstandin/DataPages.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace korvane::sqlstandin {
namespace {

BackupHeader sampleHeader() {
    return {"It's]\tSales\nQ1",
            "It's]\tSales\nQ1 backup",
            1142433005,
            RecoveryModel::Simple,
            {{{'D', "Sales\\Data", "/data/It's]\tSales.mdf", "PRIMARY"}, 3 * kPageSize},
             {{'L', "Sales_log", "/data/Sales_log.ldf", ""}, kPageSize}}};
}

TEST(BackupFile, TheHeaderNamesTheDatabaseAndItsFilesWhateverTheirNamesHold) {
    const std::string bytes = encodeBackupHeader(sampleHeader());
    EXPECT_EQ(bytes.size() % kPageSize, 0u);
    EXPECT_EQ(backupHeaderSize(bytes.substr(0, kBackupPrefixSize)), bytes.size());
    EXPECT_EQ(decodeBackupHeader(bytes), sampleHeader());
    EXPECT_EQ(sampleHeader().contentSize(), 4 * kPageSize);
}

TEST(BackupFile, BytesThatAreNotAWholeBackupHeaderAreNotOne) {
    const std::string good = encodeBackupHeader(sampleHeader());
    std::string badFileLine = good;
    badFileLine.replace(badFileLine.find("file\tL"), 6, "file\tX");
    const std::string cases[] = {
        "",
        std::string(20000, 'x'),
        good.substr(0, kBackupPrefixSize), // the header cut short
        good.substr(0, good.size() - 1),
        badFileLine, // a file that is neither data nor log
        encodeBackupHeader({"x", "", 0, RecoveryModel::Full, {}}), // no files
    };
    for (const std::string& bytes : cases)
        EXPECT_FALSE(decodeBackupHeader(bytes)) << bytes.size() << " bytes";
}

TEST(DataPages, AreTheSameEveryTimeAndCompressLikeRealPages) {
    const std::uint64_t seed = pageSeed("SALES");
    EXPECT_EQ(dataPage(seed, 17), dataPage(seed, 17));
    EXPECT_NE(dataPage(seed, 17), dataPage(pageSeed("STOCK"), 17));

    std::string sample;
    for (std::uint64_t index = 0; index < 512; ++index)
        sample += dataPage(seed, index);
    uLongf packedSize = compressBound(sample.size());
    std::string packed(packedSize, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                        reinterpret_cast<const Bytef*>(sample.data()), sample.size(), 6),
              Z_OK);
    const double ratio = static_cast<double>(packedSize) / static_cast<double>(sample.size());
    // Neither all zeros nor noise: free pages, row pages and random pages together.
    EXPECT_GT(ratio, 0.2);
    EXPECT_LT(ratio, 0.45);
}

} // namespace
} // namespace korvane::sqlstandin
