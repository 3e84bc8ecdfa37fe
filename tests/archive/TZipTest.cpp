#include "archive/TZip.h"

#include "archive/ParallelDeflate.h"
#include "archive/ZipDirectory.h"
#include "archive/ZipRecords.h"
#include "platform/DosDateTime.h"
#include "tests/archive/ArchiveTesting.h"
#include "tests/support/ArchiveCheck.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/UndeletableFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korvane {
namespace {

using testing::archiveHolds;
using testing::compressibleBytes;
using testing::field16;
using testing::field32;
using testing::randomBytes;
using testing::readBytes;
using testing::writeBytes;
using testing::ZipBench;

const LocalTime kBackupTime{2006, 3, 15, 14, 30, 5};

// The bytes of a small archive of one entry.
std::string smallArchive() {
    ZipBench bench;
    writeBytes(bench.folder.file("OTHER.bak"), compressibleBytes(3000));
    bench.zip.CompressFile(bench.folder.file("OTHER.zip"), bench.folder.file("OTHER.bak"));
    return readBytes(bench.folder.file("OTHER.zip"));
}

// A shell command in a folder of the test, run where the peers are.
void runShellIn(const std::string& folder, const std::string& command) {
    const testing::ProgramRun run = testing::runProgram(
        {"sh", "-c", "cd '" + testing::pathForPrograms(folder) + "' && " + command});
    ASSERT_EQ(run.exitCode, 0) << command << "\n" << run.output;
}

// Two writers of this system on one archive, as the console and the restore tool may be in the
// same second: the second waits for the first and adds its entry beside the first one's.
TEST(TZip, ASecondWriterWaitsForTheFirstAndBothEntriesStay) {
    ZipBench bench;
    ZipBench other;
    const std::string archive = bench.folder.file("SALES_20060315_143005.zip");
    const std::string first = bench.folder.file("FIRST.bak");
    const std::string second = bench.folder.file("SECOND.bak");
    writeBytes(first, compressibleBytes(3 * ParallelDeflate::kBlockSize));
    writeBytes(second, compressibleBytes(3000));
    std::atomic<bool> otherRan{false};
    other.host.onPendingMessages = [&] {
        otherRan = true;
    };
    std::thread otherWriter;
    std::atomic<int> otherAdded{-1};
    bench.host.onPendingMessages = [&] {
        if (otherWriter.joinable())
            return;
        otherWriter = std::thread([&] { otherAdded = other.zip.CompressFile(archive, second); });
        // Goes on once the other is under way, waiting or, were nothing to stop it, packing.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!otherRan && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };

    EXPECT_EQ(bench.zip.CompressFile(archive, first), 1);
    ASSERT_TRUE(otherWriter.joinable());
    otherWriter.join();
    EXPECT_TRUE(otherRan);
    EXPECT_EQ(otherAdded, 1) << ::testing::PrintToString(other.codes());
    EXPECT_TRUE(archiveHolds(archive, {{"FIRST.bak", first}, {"SECOND.bak", second}}));
    EXPECT_EQ(bench.folder.entries(),
              (std::vector<std::string>{"FIRST.bak", "SALES_20060315_143005.zip", "SECOND.bak"}))
        << "neither a lock nor a temporary file is left";
}

// A second writer that waits longer than it may gives up, replaces nothing and says why.
TEST(TZip, AWriterThatWaitsTooLongFailsAndTheFirstOnesArchiveStands) {
    ZipBench bench;
    ZipBench other;
    other.zip.WriterWait = std::chrono::milliseconds(200);
    const std::string archive = bench.folder.file("SALES_20060315_143005.zip");
    const std::string first = bench.folder.file("FIRST.bak");
    const std::string second = bench.folder.file("SECOND.bak");
    writeBytes(first, compressibleBytes(3 * ParallelDeflate::kBlockSize));
    writeBytes(second, compressibleBytes(3000));
    std::optional<int> otherAdded;
    bench.host.onPendingMessages = [&] {
        if (!otherAdded)
            otherAdded = other.zip.CompressFile(archive, second);
    };

    EXPECT_EQ(bench.zip.CompressFile(archive, first), 1);
    ASSERT_TRUE(otherAdded);
    EXPECT_EQ(*otherAdded, 0);
    EXPECT_EQ(other.codes(), std::vector<int>{25902});
    ASSERT_FALSE(other.reports.empty());
    EXPECT_EQ(other.reports[0].text, "another program is writing the archive");
    EXPECT_GT(other.host.pendingMessageRuns(), 0) << "the window went on while it waited";
    EXPECT_TRUE(archiveHolds(archive, {{"FIRST.bak", first}}));
    EXPECT_EQ(bench.folder.entries().size(), 3u) << "neither a lock nor a temporary file is left";
}

// A writer outside this system takes no lock; one that puts its own archive in place while this
// one packs is never overwritten: this one fails and replaces nothing.
TEST(TZip, AWriterThatAnotherOvertookReplacesNothing) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "an archive of one entry" : "no archive yet");
        ZipBench bench;
        const std::string archive = bench.folder.file("SALES_20060315_143005.zip");
        const std::string first = bench.folder.file("FIRST.bak");
        writeBytes(first, compressibleBytes(3 * ParallelDeflate::kBlockSize));
        if (existed) {
            ZipBench other;
            const std::string oldEntry = other.folder.file("OTHER.bak");
            writeBytes(oldEntry, compressibleBytes(3000));
            ASSERT_EQ(other.zip.CompressFile(archive, oldEntry), 1);
        }
        const std::string outsiders = smallArchive();
        std::optional<bool> placed;
        bench.host.onPendingMessages = [&] {
            if (placed)
                return;
            const std::string staged = bench.folder.file("staged");
            writeBytes(staged, outsiders);
            std::error_code error;
            std::filesystem::rename(testing::fileSystemPath(staged),
                                    testing::fileSystemPath(archive), error);
            placed = !error;
            std::filesystem::remove(testing::fileSystemPath(staged), error);
        };

        const int added = bench.zip.CompressFile(archive, first);
        ASSERT_TRUE(placed);
        // Windows lets nobody replace an archive that is being read.
        if (*placed) {
            EXPECT_EQ(added, 0);
            EXPECT_EQ(bench.codes(), std::vector<int>{25901});
            EXPECT_EQ(readBytes(archive), outsiders);
        } else {
            EXPECT_EQ(added, 1);
        }
        EXPECT_EQ(bench.folder.entries(),
                  (std::vector<std::string>{"FIRST.bak", "SALES_20060315_143005.zip"}))
            << "no temporary file left";
    }
}

TEST(TZip, NewArchiveHoldsOneRecordItsCentralHeaderAndTheEndRecord) {
    ZipBench bench;
    const std::string name = "SALES_20060315_143005.bak";
    const std::string bak = bench.folder.file(name);
    const std::string content = compressibleBytes(2 * ParallelDeflate::kBlockSize + 300000);
    writeBytes(bak, content);
    testing::setLastWrite(bak, kBackupTime);
    const std::string archive = bench.folder.file("SALES_20060315_143005.zip");

    ASSERT_EQ(bench.zip.CompressFile(archive, bak), 1);

    const std::string bytes = readBytes(archive);
    const std::uint32_t compressed = field32(bytes, 18);
    const std::size_t directory = 30 + name.size() + compressed;
    EXPECT_EQ(field32(bytes, 0), 0x04034B50u);
    EXPECT_EQ(field16(bytes, 4), 20);
    EXPECT_EQ(field16(bytes, 6), 0); // normal effort, no data descriptor
    EXPECT_EQ(field16(bytes, 8), 8);
    EXPECT_EQ(field32(bytes, 10), dosDateTime(fromLocalTime(kBackupTime)));
    EXPECT_EQ(field16(bytes, 10) & 0x1F, 2); // 14:30:05 kept as 14:30:04
    EXPECT_EQ(field32(bytes, 14), testing::crcOf(content));
    EXPECT_LT(compressed, content.size() / 4);
    EXPECT_EQ(field32(bytes, 22), content.size());
    EXPECT_EQ(bytes.substr(30, name.size()), name);

    ASSERT_EQ(bytes.size(), directory + 46 + name.size() + 22);
    EXPECT_EQ(field32(bytes, directory), 0x02014B50u);
    EXPECT_EQ(field16(bytes, directory + 4), 20);
    EXPECT_EQ(bytes.substr(directory + 8, 24), bytes.substr(6, 24));
    EXPECT_EQ(field16(bytes, directory + 32), 0); // no comment
    EXPECT_EQ(field16(bytes, directory + 36), 1); // internal attributes
    EXPECT_EQ(field32(bytes, directory + 38), 0x20u);
    EXPECT_EQ(field32(bytes, directory + 42), 0u);
    const std::size_t end = directory + 46 + name.size();
    EXPECT_EQ(field32(bytes, end), 0x06054B50u);
    EXPECT_EQ(field16(bytes, end + 8), 1);
    EXPECT_EQ(field16(bytes, end + 10), 1);
    EXPECT_EQ(field32(bytes, end + 12), 46 + name.size());
    EXPECT_EQ(field32(bytes, end + 16), directory);

    EXPECT_TRUE(archiveHolds(archive, {{name, bak}}));
    EXPECT_TRUE(bench.reports.empty());
    EXPECT_EQ(bench.host.longOperations(), 1);
    EXPECT_GE(bench.host.pendingMessageRuns(), 3); // pending messages ran between the blocks
    EXPECT_EQ(bench.folder.entries(),
              (std::vector<std::string>{name, "SALES_20060315_143005.zip"}));
}

TEST(TZip, AddingKeepsTheRecordsOfAnArchiveMadeByZip) {
    ZipBench bench;
    const std::string work = bench.folder.file("made");
    std::filesystem::create_directory(work);
    writeBytes(work + "/a.txt", "hello\n");
    writeBytes(work + "/b.dat", randomBytes(5000));
    // A prefix before the first record makes every kept offset move when the archive is rebuilt.
    runShellIn(work,
               "zip -q old.zip a.txt b.dat && echo 'the comment' | zip -zq old.zip"
               " && (head -c 100 /dev/zero; cat old.zip) > prefixed.zip && zip -Aq prefixed.zip");
    const std::string archive = work + "/prefixed.zip";
    const std::string before = readBytes(archive);
    const ZipDirectory old = ZipDirectory::read(archive);
    ASSERT_EQ(old.entries().size(), 2u);
    const std::string bak = bench.folder.file("SALES.bak");
    writeBytes(bak, compressibleBytes(20000));

    ASSERT_EQ(bench.zip.CompressFile(archive, bak), 1);

    const std::string after = readBytes(archive);
    const ZipDirectory rebuilt = ZipDirectory::read(archive);
    ASSERT_EQ(rebuilt.entries().size(), 3u);
    std::uint64_t expectedOffset = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        const ZipEntry& was = old.entries()[i];
        const ZipEntry& now = rebuilt.entries()[i];
        EXPECT_EQ(now.localHeaderOffset, expectedOffset);
        EXPECT_EQ(after.substr(now.localHeaderOffset, now.recordLength),
                  before.substr(was.localHeaderOffset, was.recordLength));
        EXPECT_EQ(now.centralHeader.substr(4, 38), was.centralHeader.substr(4, 38));
        EXPECT_EQ(now.centralExtra, was.centralExtra); // the time and owner fields of zip
        EXPECT_FALSE(now.centralExtra.empty());
        expectedOffset += was.recordLength;
    }
    EXPECT_EQ(rebuilt.entries()[2].name, "SALES.bak");
    EXPECT_EQ(rebuilt.comment(), "the comment");
    EXPECT_TRUE(archiveHolds(
        archive, {{"a.txt", work + "/a.txt"}, {"b.dat", work + "/b.dat"}, {"SALES.bak", bak}}));
}

TEST(TZip, AddingKeepsEntriesWrittenWithDataDescriptors) {
    ZipBench bench;
    writeBytes(bench.folder.file("a.txt"), compressibleBytes(3000));
    writeBytes(bench.folder.file("b.dat"), randomBytes(700));
    const std::string archive = bench.folder.file("streamed.zip");
    // Written to a pipe, zip cannot go back and follows each entry with a data descriptor.
    runShellIn(bench.folder.path(), "zip -q - a.txt b.dat | cat > streamed.zip");
    const std::string bak = bench.folder.file("SALES.bak");
    writeBytes(bak, compressibleBytes(1000));

    ASSERT_EQ(bench.zip.CompressFile(archive, bak), 1);

    EXPECT_TRUE(archiveHolds(archive, {{"a.txt", bench.folder.file("a.txt")},
                                       {"b.dat", bench.folder.file("b.dat")},
                                       {"SALES.bak", bak}}));
}

TEST(TZip, EveryReaderExtractsFilesAroundTheBlockSizes) {
    constexpr std::size_t kBlock = ParallelDeflate::kBlockSize;
    const std::string content = compressibleBytes(3 * kBlock) + randomBytes(2 * kBlock + 77);
    const std::size_t sizes[] = {kBlock - 1, kBlock, kBlock + 1, content.size()};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        ZipBench bench;
        const std::string file = bench.folder.file("SALES.bak");
        writeBytes(file, content.substr(0, size));
        const std::string archive = bench.folder.file("SALES.zip");
        ASSERT_EQ(bench.zip.CompressFile(archive, file), 1);
        EXPECT_EQ(field16(readBytes(archive), 8), 8);
        EXPECT_TRUE(archiveHolds(archive, {{"SALES.bak", file}}));
    }
}

TEST(TZip, SmallAndEmptyFilesAreStoredWhenDeflateDoesNotHelp) {
    struct Case {
        const char* what;
        std::string content;
        std::uint16_t method;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"one byte", "x", 0},
        {"100 identical bytes", std::string(100, 'A'), 8},
        {"10 random bytes", randomBytes(10), 0},
        {"256 random bytes", randomBytes(256), 0},
        {"257 random bytes, streamed", randomBytes(257), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipBench bench;
        const std::string file = bench.folder.file("data.bin");
        writeBytes(file, c.content);
        const std::string archive = bench.folder.file("data.zip");
        ASSERT_EQ(bench.zip.CompressFile(archive, file), 1);
        const std::string bytes = readBytes(archive);
        EXPECT_EQ(field16(bytes, 6), 0); // flags
        EXPECT_EQ(field16(bytes, 8), c.method);
        EXPECT_EQ(field32(bytes, 14), testing::crcOf(c.content));
        if (c.method == 0)
            EXPECT_EQ(field32(bytes, 18), c.content.size());
        else
            EXPECT_LE(field32(bytes, 18), c.content.size() + 5);
        EXPECT_EQ(field32(bytes, 22), c.content.size());
        EXPECT_TRUE(archiveHolds(archive, {{"data.bin", file}}));
    }
}

TEST(TZip, EffortSetsTheFlagsAndArchiveTypesAreStoredAtLevelZero) {
    struct Case {
        TDeflateType type;
        const char* fileName;
        std::uint16_t flags;
        bool shrinks;
    };
    const Case cases[] = {
        {TDeflateType::dtDeflateN, "backup.bak", 0x0, true},
        {TDeflateType::dtDeflateS, "backup.bak", 0x6, false}, // level 0
        {TDeflateType::dtDeflateF, "backup.bak", 0x4, true},
        {TDeflateType::dtDeflateX, "backup.bak", 0x2, true},
        {TDeflateType::dtDeflateN, "backup.Zip", 0x0, false},
        {TDeflateType::dtDeflateX, "old.tar.GZ", 0x2, false},
    };
    const std::string content = compressibleBytes(200000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName + std::string(" at ") + std::to_string(static_cast<int>(c.type)));
        ZipBench bench;
        bench.zip.DeflateType = c.type;
        const std::string file = bench.folder.file(c.fileName);
        writeBytes(file, content);
        const std::string archive = bench.folder.file("packed.zip");
        ASSERT_EQ(bench.zip.CompressFile(archive, file), 1);
        const std::string bytes = readBytes(archive);
        EXPECT_EQ(field16(bytes, 6), c.flags);
        EXPECT_EQ(field16(bytes, 8), 8);
        EXPECT_EQ(field32(bytes, 18) < content.size(), c.shrinks);
        EXPECT_TRUE(archiveHolds(archive, {{c.fileName, file}}));
    }
}

// Data written on one thread is read back too: stored, deflated in memory, or streamed at level 0.
TEST(TZip, DataWrittenOnOneThreadThatDoesNotReadBackIsNeverCommitted) {
    struct Case {
        const char* fileName;
        std::string content;
    };
    const Case cases[] = {
        {"stored.bin", randomBytes(10)},
        {"small.bin", std::string(100, 'A')},
        {"streamed.ZIP", compressibleBytes(300000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        ZipBench bench;
        const std::string file = bench.folder.file(c.fileName);
        writeBytes(file, c.content);
        testing::FaultyDisk disk(testing::FaultyDisk::Fault::DamagedByte,
                                 30 + std::string(c.fileName).size() + 2);
        bench.zip.setOutputSeam(disk.seam());
        EXPECT_EQ(bench.zip.CompressFile(bench.folder.file("data.zip"), file), 0);
        EXPECT_TRUE(disk.struck());
        EXPECT_EQ(bench.codes(), std::vector<int>{25900});
        EXPECT_EQ(bench.folder.entries(), std::vector<std::string>{c.fileName});
    }
}

TEST(TZip, ArchivePathWithoutExtensionGetsZip) {
    ZipBench bench;
    const std::string file = bench.folder.file("BAZA.BAK");
    writeBytes(file, compressibleBytes(1000));
    ASSERT_EQ(bench.zip.CompressFile(bench.folder.file("BAZA_20060115_143005"), file), 1);
    EXPECT_TRUE(archiveHolds(bench.folder.file("BAZA_20060115_143005.zip"), {{"BAZA.BAK", file}}));
}

TEST(TZip, NonAsciiNameIsFlaggedUtf8FromUnixAndEveryReaderShowsIt) {
    ZipBench bench;
    const std::string name = "BAZĂ_ȘTIINȚĂ_Bacău.bak";
    const std::string file = bench.folder.file(name);
    writeBytes(file, compressibleBytes(5000));
    ::chmod(file.c_str(), 0640);
    const std::string archive = bench.folder.file("baza.zip");
    ASSERT_EQ(bench.zip.CompressFile(archive, file), 1);
    const std::string bytes = readBytes(archive);
    EXPECT_EQ(field16(bytes, 6), 0x0800);
    EXPECT_EQ(bytes.substr(30, name.size()), name);
    const std::size_t central = 30 + name.size() + field32(bytes, 18);
    EXPECT_EQ(field16(bytes, central + 4), 0x0314); // made by Unix, version 2.0
#ifdef _WIN32 // the mode a Unix reader gives a file that is not read-only
    EXPECT_EQ(field32(bytes, central + 38), 0100644u << 16 | 0x20);
#else
    EXPECT_EQ(field32(bytes, central + 38), 0100640u << 16 | 0x20);
#endif
    EXPECT_TRUE(archiveHolds(archive, {{name, file}}));
}

TEST(TZip, BackslashesOfANameAreStoredAsSlashes) {
#ifdef _WIN32
    GTEST_SKIP() << "a backslash separates folders on Windows, it is never part of a name";
#endif
    ZipBench bench;
    const std::string file = bench.folder.file("BAZE\\SALES.bak");
    writeBytes(file, compressibleBytes(500));
    const std::string archive = bench.folder.file("baze.zip");
    ASSERT_EQ(bench.zip.CompressFile(archive, file), 1);
    EXPECT_TRUE(archiveHolds(archive, {{"BAZE/SALES.bak", file}}));
}

TEST(TZip, ANameInAnotherCodePageStaysReadableByEveryReader) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are UTF-16: no file has a name in another code page";
#endif
    ZipBench bench;
    const std::string file = bench.folder.file("Bac\xE3u.bak"); // Windows-1250 on the disk
    writeBytes(file, compressibleBytes(500));
    const std::string archive = bench.folder.file("bacau.zip");
    ASSERT_EQ(bench.zip.CompressFile(archive, file), 1);
    EXPECT_EQ(field16(readBytes(archive), 6), 0) << "not flagged UTF-8";
    EXPECT_TRUE(archiveHolds(archive, {}));
    EXPECT_EQ(bench.zip.CompressFile(archive, file), 0) << "the same name is found again";
}

TEST(TZip, SameNameInAnyLetterCaseLeavesTheArchiveAsItWas) {
    struct Case {
        const char* what;
        std::string content;
        std::vector<int> codes;
    };
    const std::string original = compressibleBytes(4000);
    const Case cases[] = {
        {"same size and time", original, {25268}},
        {"other content", compressibleBytes(4001), {25270, 25268}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipBench bench;
        const std::string first = bench.folder.file("SALES.bak");
        writeBytes(first, original);
        testing::setLastWrite(first, kBackupTime);
        const std::string archive = bench.folder.file("SALES.zip");
        ASSERT_EQ(bench.zip.CompressFile(archive, first), 1);
        const std::string before = readBytes(archive);

        const std::string second = bench.folder.file("sales.BAK");
        writeBytes(second, c.content);
        testing::setLastWrite(second, kBackupTime);
        EXPECT_EQ(bench.zip.CompressFile(archive, second), 0);
        EXPECT_EQ(readBytes(archive), before);
        EXPECT_EQ(bench.codes(), c.codes);
        EXPECT_EQ(bench.reports.back().text, "Nothing to do");
    }
}

// An archive of one stored entry, as another program would write it.
std::string oneEntryArchive(const std::string& name, std::uint8_t host, const std::string& extra,
                            const std::string& content) {
    const std::uint32_t crc = testing::crcOf(content);
    const auto shared = [&](std::string& out) {
        zip::putLe16(out, 20); // version needed
        zip::putLe16(out, 0);  // flags
        zip::putLe16(out, 0);  // stored
        zip::putLe32(out, 0);  // time and date
        zip::putLe32(out, crc);
        zip::putLe32(out, static_cast<std::uint32_t>(content.size()));
        zip::putLe32(out, static_cast<std::uint32_t>(content.size()));
        zip::putLe16(out, static_cast<std::uint16_t>(name.size()));
        zip::putLe16(out, static_cast<std::uint16_t>(extra.size()));
    };
    std::string local;
    zip::putLe32(local, zip::kLocalHeaderSignature);
    shared(local);
    local += name + extra + content;
    std::string central;
    zip::putLe32(central, zip::kCentralHeaderSignature);
    zip::putLe16(central, static_cast<std::uint16_t>(host << 8 | 30));
    shared(central);
    zip::putLe16(central, 0); // comment
    zip::putLe16(central, 0); // disk
    zip::putLe16(central, 0); // internal attributes
    zip::putLe32(central, 0100644u << 16);
    zip::putLe32(central, 0); // offset
    central += name + extra;
    return local + central + zip::endRecords(1, local.size(), central.size(), "");
}

TEST(TZip, ANameThatAnInfoZipArchiveHoldsIsNotAddedAgain) {
    const std::string cp852 = "Bac\xC7u.bak"; // "Bacău.bak" on a Central European DOS system
    struct Case {
        const char* what;
        // Writes the archive into the folder.
        std::function<void(testing::TemporaryFolder&, const std::string& archive)> make;
        int result;
    };
    const Case cases[] = {
        {"zip on this system: UTF-8, not flagged",
         [](auto& folder, const std::string& archive) {
             std::filesystem::create_directory(folder.file("made"));
             writeBytes(folder.file("made/Bacău.bak"), "made by zip");
             runShellIn(folder.file("made"),
                        "zip -q '" + testing::pathForPrograms(archive) + "' Bacău.bak");
         },
         0},
        {"Unicode Path field",
         [&](auto&, const std::string& archive) {
             writeBytes(archive,
                        oneEntryArchive(cp852, zip::kHostMsDos,
                                        testing::unicodePathBlock(cp852, "Bacău.bak"), "made"));
         },
         0},
        {"Unicode Path field left from another name",
         [&](auto&, const std::string& archive) {
             writeBytes(archive,
                        oneEntryArchive(cp852, zip::kHostMsDos,
                                        testing::unicodePathBlock("x", "Bacău.bak"), "made"));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipBench bench;
        const std::string archive = bench.folder.file("old.zip");
        c.make(bench.folder, archive);
        const std::string before = readBytes(archive);
        const std::string file = bench.folder.file("Bacău.bak");
        writeBytes(file, compressibleBytes(3000));

        EXPECT_EQ(bench.zip.CompressFile(archive, file), c.result);
        if (c.result == 0) {
            EXPECT_EQ(bench.codes(), (std::vector<int>{25270, 25268}));
            EXPECT_EQ(readBytes(archive), before);
        } else {
            EXPECT_TRUE(archiveHolds(archive, {{"Bacău.bak", file}}));
        }
    }
}

// A writer that sees the files the test wants it to see.
class ScriptedStatusZip : public TZip {
public:
    using TZip::TZip;
    std::optional<FileStatus> status;

protected:
    std::optional<FileStatus> statusOf(const std::string&) const override { return status; }
};

TEST(TZip, FilesPassedOverByTheAttributeTestAreNotAdded) {
    struct Case {
        std::uint32_t attributes;
        int result;
    };
    const Case cases[] = {
        {0x02, 0},   {0x04, 0},   {0x06, 0},              // hidden and/or system only
        {0x00, 1},   {0x80, 1},   {0x01, 1},   {0x22, 1}, // plain, normal, read-only, archive
        {0x2002, 1}, {0x0802, 1}, {0x4002, 1},            // not indexed, compressed, encrypted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        testing::TemporaryFolder folder;
        InlineHost host;
        ScriptedStatusZip zip(host);
        std::vector<int> codes;
        zip.OnError = [&](const std::string&, int code, const std::string&) {
            codes.push_back(code);
        };
        const std::string file = folder.file("SALES.bak");
        writeBytes(file, "backup");
        zip.status = FileStatus{c.attributes, 6, fromLocalTime(kBackupTime)};
        EXPECT_EQ(zip.CompressFile(folder.file("SALES.zip"), file), c.result);
        EXPECT_EQ(folder.entries().size(), static_cast<std::size_t>(1 + c.result));
        EXPECT_EQ(codes, c.result ? std::vector<int>{} : std::vector<int>{25268});
    }
}

TEST(TZip, FailuresBeforeWritingLeaveEverythingAsItWas) {
    struct Case {
        const char* what;
        // Prepares the folder; returns the archive path and the file path.
        std::function<std::pair<std::string, std::string>(testing::TemporaryFolder&)> prepare;
        int code;
    };
    const auto bakIn = [](testing::TemporaryFolder& folder) {
        writeBytes(folder.file("SALES.bak"), compressibleBytes(1000));
        return folder.file("SALES.bak");
    };
    const Case cases[] = {
        {"archive folder missing",
         [&](auto& folder) {
             return std::pair{folder.file("missing/SALES.zip"), bakIn(folder)};
         },
         25158},
        {"file missing",
         [](auto& folder) {
             return std::pair{folder.file("SALES.zip"), folder.file("SALES.bak")};
         },
         25268},
        {"file is a folder",
         [](auto& folder) {
             std::filesystem::create_directory(folder.file("SALES.bak"));
             return std::pair{folder.file("SALES.zip"), folder.file("SALES.bak")};
         },
         25268},
        {"read-only archive",
         [&](auto& folder) {
             writeBytes(folder.file("SALES.zip"), smallArchive());
             ::chmod(folder.file("SALES.zip").c_str(), 0444);
             return std::pair{folder.file("SALES.zip"), bakIn(folder)};
         },
         25270},
        {"hidden archive",
         [&](auto& folder) {
             writeBytes(folder.file(".SALES.zip"), smallArchive());
             return std::pair{folder.file(".SALES.zip"), bakIn(folder)};
         },
         25270},
        {"a folder at the archive path",
         [&](auto& folder) {
             std::filesystem::create_directory(folder.file("SALES.zip"));
             return std::pair{folder.file("SALES.zip"), bakIn(folder)};
         },
         25270},
        {"not a ZIP archive",
         [&](auto& folder) {
             writeBytes(folder.file("SALES.zip"), "Server=(local)\r\nUser=sa\r\n");
             return std::pair{folder.file("SALES.zip"), bakIn(folder)};
         },
         25236},
        {"directory offset past its end",
         [&](auto& folder) {
             std::string archive = smallArchive();
             archive[archive.size() - 6] ^= 0x40; // the directory offset's low byte
             writeBytes(folder.file("SALES.zip"), archive);
             return std::pair{folder.file("SALES.zip"), bakIn(folder)};
         },
         25236},
        {"cut short",
         [&](auto& folder) {
             const std::string archive = smallArchive();
             writeBytes(folder.file("SALES.zip"), archive.substr(0, archive.size() / 2) +
                                                      archive.substr(archive.size() - 22));
             return std::pair{folder.file("SALES.zip"), bakIn(folder)};
         },
         25236},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipBench bench;
        const auto [archive, file] = c.prepare(bench.folder);
        const std::vector<std::string> entriesBefore = bench.folder.entries();
        const bool existed = std::filesystem::is_regular_file(archive);
        const std::string before = existed ? readBytes(archive) : "";

        EXPECT_EQ(bench.zip.CompressFile(archive, file), 0);

        EXPECT_EQ(bench.codes(), std::vector<int>{c.code});
        EXPECT_EQ(bench.folder.entries(), entriesBefore);
        if (existed) {
            EXPECT_EQ(readBytes(archive), before);
        }
    }
}

TEST(TZip, FileThatCannotBeOpenedIsReported) {
    testing::TemporaryFolder folder;
    InlineHost host;
    ScriptedStatusZip zip(host);
    std::vector<testing::ZipBench::Report> reports;
    zip.OnError = [&](const std::string& fileName, int code, const std::string& text) {
        reports.push_back({fileName, code, text});
    };
    zip.status = FileStatus{kAttributeArchive, 10, fromLocalTime(kBackupTime)};
    const std::string file = folder.file("gone.bak"); // listed, but gone when it is opened
    EXPECT_EQ(zip.CompressFile(folder.file("SALES.zip"), file), 0);
    EXPECT_EQ(reports,
              (std::vector<testing::ZipBench::Report>{{file, 25235, "Error opening file"}}));
    EXPECT_TRUE(folder.entries().empty());
}

// The new archive cannot take the old one's place: the report says why in the system's words, not
// that the disk is full, and the old archive stays.
TEST(TZip, AFailedReplacementCarriesTheSystemsReason) {
#ifdef _WIN32
    GTEST_SKIP() << "a file held on Windows cannot be read either, so the update fails earlier";
#endif
    ZipBench bench;
    writeBytes(bench.folder.file("FIRST.bak"), compressibleBytes(1000));
    writeBytes(bench.folder.file("SALES.bak"), compressibleBytes(2000));
    const std::string archive = bench.folder.file("SALES.zip");
    ASSERT_EQ(bench.zip.CompressFile(archive, bench.folder.file("FIRST.bak")), 1);
    const std::string before = readBytes(archive);
    std::optional<testing::UndeletableFile> held;
    bench.host.onPendingMessages = [&] {
        if (!held)
            held.emplace(archive);
    };
    const int added = bench.zip.CompressFile(archive, bench.folder.file("SALES.bak"));
    if (!held->held())
        GTEST_SKIP() << "no file can be held here";
    EXPECT_EQ(added, 0);
    ASSERT_EQ(bench.reports.size(), 1u);
    EXPECT_EQ(bench.reports[0].code, 25136);
    const std::string prefix = "Error writing to file: ";
    EXPECT_EQ(bench.reports[0].text.substr(0, prefix.size()), prefix);
    EXPECT_GT(bench.reports[0].text.size(), prefix.size()) << "no reason given";
    EXPECT_EQ(readBytes(archive), before);
}

// An archive with entries, then a failure while the new one is written.
class TZipFailingUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(m_bench.folder.file("FIRST.bak"), compressibleBytes(50000));
        ASSERT_EQ(m_bench.zip.CompressFile(m_archive, m_bench.folder.file("FIRST.bak")), 1);
        m_before = readBytes(m_archive);
        m_entriesBefore = m_bench.folder.entries();
        writeBytes(m_bak, randomBytes(3000000)); // several blocks of every Deflate path
        m_entriesBefore.push_back("SECOND.bak");
        std::sort(m_entriesBefore.begin(), m_entriesBefore.end());
    }

    void expectOldArchiveIntact(int code, const std::string& fileName,
                                const std::string& systemReason = {}) {
        const std::string text =
            systemReason.empty() ? zipText(code) : zipText(code) + ": " + systemReason;
        EXPECT_EQ(m_bench.reports, (std::vector<ZipBench::Report>{{fileName, code, text}}));
        EXPECT_EQ(readBytes(m_archive), m_before);
        EXPECT_EQ(m_bench.folder.entries(), m_entriesBefore); // no temporary file
        EXPECT_TRUE(archiveHolds(m_archive, {{"FIRST.bak", m_bench.folder.file("FIRST.bak")}}));
    }

    static std::string zipText(int code) {
        const std::map<int, std::string> texts = {
            {25136, "Error writing to file"},
            {25236, "Error reading file or unexpected end of file"},
            {25900, "archive data does not match the backup file"},
        };
        return texts.at(code);
    }

    ZipBench m_bench;
    std::string m_archive = m_bench.folder.file("ARCHIVE.zip");
    std::string m_bak = m_bench.folder.file("SECOND.bak");
    std::string m_before;
    std::vector<std::string> m_entriesBefore;
};

TEST_F(TZipFailingUpdate, DiskFullHalfWay) {
    KORVANE_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    int result = -1;
    {
        testing::FileSizeLimit diskFull(m_before.size() + 300000);
        result = m_bench.zip.CompressFile(m_archive, m_bak);
    }
    EXPECT_EQ(result, 0);
    expectOldArchiveIntact(25136, m_archive, std::strerror(EFBIG));
}

TEST_F(TZipFailingUpdate, FileCutShortWhileItIsRead) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows nobody can cut a file short while it is read";
#endif
    int checkpoints = 0;
    m_bench.host.onPendingMessages = [&] {
        if (++checkpoints == 3) {
            ASSERT_EQ(::truncate(m_bak.c_str(), 200000), 0);
        }
    };
    EXPECT_EQ(m_bench.zip.CompressFile(m_archive, m_bak), 0);
    expectOldArchiveIntact(25236, m_bak);
}

// A disk that spoils what the writer writes: every record of the new archive is read back before
// it replaces the old one, the new entry's data by inflating it.
TEST_F(TZipFailingUpdate, DataThatDoesNotReadBackAsWrittenIsNeverCommitted) {
    using Fault = testing::FaultyDisk::Fault;
    ASSERT_EQ(m_bench.zip.CompressFile(m_archive, m_bak), 1); // where a good run puts things
    const std::string good = readBytes(m_archive);
    writeBytes(m_archive, m_before);
    m_bench.reports.clear();
    const std::uint64_t newHeader = field32(m_before, m_before.size() - 6);
    const std::uint64_t newData = newHeader + 30 + std::string("SECOND.bak").size();
    const std::uint64_t directory = field32(good, good.size() - 6);
    struct Case {
        const char* what;
        Fault fault;
        std::uint64_t at;
        int passOver;
        int code;
    };
    const Case cases[] = {
        {"a kept record, damaged", Fault::DamagedByte, newHeader / 2, 0, 25136},
        {"a kept record, cut short", Fault::ShortWrite, newHeader / 2, 0, 25136},
        {"the new header as rewritten, damaged", Fault::DamagedByte, newHeader + 14, 1, 25136},
        {"the new data, damaged", Fault::DamagedByte, (newData + directory) / 2, 0, 25900},
        {"the new data, cut short", Fault::ShortWrite, (newData + directory) / 2, 0, 25900},
        {"the central directory, damaged", Fault::DamagedByte, directory + 20, 0, 25136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FaultyDisk disk(c.fault, c.at, c.passOver);
        m_bench.zip.setOutputSeam(disk.seam());
        EXPECT_EQ(m_bench.zip.CompressFile(m_archive, m_bak), 0);
        EXPECT_TRUE(disk.struck());
        expectOldArchiveIntact(c.code, m_archive);
        m_bench.reports.clear();
    }
}

} // namespace
} // namespace korvane
