#include "archive/ParallelDeflate.h"

#include "archive/ArchiveWriter.h"
#include "archive/SourceReader.h"
#include "archive/ZipErrors.h"
#include "platform/FileIO.h"
#include "platform/FileReader.h"
#include "tests/archive/ArchiveTesting.h"
#include "tests/support/FaultyDisk.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace korvane {
namespace {

using testing::compressibleBytes;
using testing::randomBytes;

constexpr std::size_t kBlock = ParallelDeflate::kBlockSize;

std::string inflateRaw(const std::string& deflated, std::size_t expectedSize) {
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    std::string out(expectedSize + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    EXPECT_EQ(status, Z_STREAM_END) << "the pieces do not end as one Deflate stream";
    EXPECT_EQ(stream.avail_in, 0u) << "bytes after the end of the stream";
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

struct Packed {
    std::string deflated;
    std::uint32_t crc;
};

// Packs content, through an archive in folder and its checks, and reads the stream back.
Packed pack(const std::string& content, unsigned threads, testing::TemporaryFolder& folder,
            int level = Z_DEFAULT_COMPRESSION, ArchiveWriter::OutputSeam seam = {}) {
    testing::writeBytes(folder.file("input"), content);
    FileReader file(folder.file("input"));
    SourceReader source(file, content.size(), [] {});
    ArchiveWriter archive(folder.path(), folder.file("packed.zip"), std::move(seam));
    ParallelDeflate deflate(level, threads);
    Packed packed;
    packed.crc = deflate.compress(source, archive, true);
    packed.deflated.resize(archive.position());
    packed.deflated.resize(archive.readBack(0, packed.deflated.data(), packed.deflated.size()));
    return packed;
}

TEST(ParallelDeflate, PiecesFormOneStreamOfTheInputWithItsCrc) {
    const std::string mixed = compressibleBytes(3 * kBlock) + randomBytes(2 * kBlock + 77);
    const std::size_t sizes[] = {1, kBlock - 1, kBlock, kBlock + 1, mixed.size()};
    testing::TemporaryFolder folder;
    for (const unsigned threads : {1u, 3u, 8u}) {
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(size) + " bytes");
            const std::string content = mixed.substr(0, size);
            const Packed packed = pack(content, threads, folder);
            EXPECT_TRUE(inflateRaw(packed.deflated, content.size()) == content);
            EXPECT_EQ(packed.crc, testing::crcOf(content));
        }
    }
}

TEST(ParallelDeflate, EachBlockReachesBackIntoTheOneBefore) {
    // 16 KiB of noise over and over: a block that does not see the end of the one before it
    // must spend the whole noise once more, besides the matches that repeat it.
    const std::string noise = randomBytes(16 * 1024);
    std::string content;
    while (content.size() < 6 * kBlock)
        content += noise;
    testing::TemporaryFolder folder;
    const Packed packed = pack(content, 4, folder);
    const std::size_t blocks = content.size() / kBlock;
    EXPECT_LT(packed.deflated.size(), noise.size() * blocks);
    EXPECT_TRUE(inflateRaw(packed.deflated, content.size()) == content);
}

// Empty pages are searched for runs alone, pages without pattern not at all unless they repeat
// data within reach; the stream changes its way of coding at page edges, across block edges too. A
// page coded without the search is not indexed either, so its first copy costs its size again;
// later copies do not.
TEST(ParallelDeflate, PagesOfEveryKindFormOneStreamAndKeepTheirRepeats) {
    constexpr std::size_t kPage = 8 * 1024;
    struct Case {
        // T rows of text, Z empty, N fresh noise, R the noise page before once more
        const char* pages;
        int times;        // the pages over and over: runs across the edges of blocks
        std::size_t tail; // bytes of one more text page, cut short
        std::size_t paidPerNoisePage;
    };
    const Case cases[] = {
        {"TNTNNTTNNNT", 1, 0, 1},
        {"NNNNNNNTTN", 30, 100, 1},
        {"NRTRNRRT", 40, 7, 2},
        {"ZZTZNZZZTNZ", 30, 5, 1},
    };
    testing::TemporaryFolder folder;
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        std::string content;
        std::string noise;
        std::size_t freshNoise = 0;
        for (int time = 0; time < c.times; ++time) {
            for (const char* page = c.pages; *page; ++page) {
                if (*page == 'N') {
                    noise = randomBytes(kPage, seed++);
                    freshNoise += kPage;
                }
                content += *page == 'T'   ? compressibleBytes(kPage)
                           : *page == 'Z' ? std::string(kPage, '\0')
                                          : noise;
            }
        }
        content += compressibleBytes(c.tail);
        const Packed packed = pack(content, 3, folder);
        EXPECT_TRUE(inflateRaw(packed.deflated, content.size()) == content);
        EXPECT_EQ(packed.crc, testing::crcOf(content));
        // Noise costs about its own size, everything else a fraction of it.
        const std::size_t paidNoise = c.paidPerNoisePage * freshNoise;
        EXPECT_LT(packed.deflated.size(),
                  paidNoise + paidNoise / 50 + (content.size() - paidNoise) / 4);
    }
}

TEST(ParallelDeflate, WriteFailureStopsTheWorkAndComesThrough) {
    testing::TemporaryFolder folder;
    int pieces = 0;
    const auto failingDisk = [&](std::uint64_t, std::string_view bytes) {
        if (++pieces == 2)
            throw std::runtime_error("disk full");
        return bytes;
    };
    EXPECT_THROW(pack(randomBytes(8 * kBlock), 4, folder, Z_DEFAULT_COMPRESSION, failingDisk),
                 std::runtime_error);
}

// Every block is read back and inflated: a fault in the first, a middle or the last block, and
// a block that ends short of its last byte, are found.
TEST(ParallelDeflate, ABlockThatDoesNotReadBackAsItsInputFailsTheCompression) {
    using Fault = testing::FaultyDisk::Fault;
    const std::string content = compressibleBytes(4 * kBlock + 1000);
    testing::TemporaryFolder folder;
    const std::string good = pack(content, 3, folder).deflated;
    struct Case {
        const char* what;
        Fault fault;
        std::uint64_t at;
    };
    const Case cases[] = {
        {"first byte", Fault::DamagedByte, 0},
        {"a middle byte", Fault::DamagedByte, good.size() / 2},
        {"last byte of the stream", Fault::DamagedByte, good.size() - 1},
        {"a write cut short", Fault::ShortWrite, good.size() / 3},
        {"the last write one byte short", Fault::ShortWrite, good.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FaultyDisk disk(c.fault, c.at);
        try {
            pack(content, 3, folder, Z_DEFAULT_COMPRESSION, disk.seam());
            ADD_FAILURE() << "the fault went through";
        } catch (const ZipFailure& failure) {
            EXPECT_EQ(failure.code, kErrorDataMismatch);
        }
        EXPECT_TRUE(disk.struck());
    }
}

#ifndef _WIN32 // nice values per thread, as Linux keeps them
// The nice value of each of the process's threads, by thread id.
std::map<std::string, int> niceOfThreads() {
    std::map<std::string, int> nice;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream file(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(file)), {});
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int i = 0; i < 17; ++i) // from the state (field 3) to the nice value (field 19)
            fields >> field;
        nice[task.path().filename().string()] = std::stoi(field);
    }
    return nice;
}

TEST(ParallelDeflate, WorkersRunAtBackgroundPriorityAndTheCallerAsItWas) {
    errno = 0;
    const int callerNice = ::getpriority(PRIO_PROCESS, 0);
    if (callerNice > 9)
        GTEST_SKIP() << "the tests run at a nice value that leaves no room below";
    std::map<std::string, int> seen;
    const auto watch = [&](std::uint64_t, std::string_view bytes) {
        seen = niceOfThreads();
        return bytes;
    };
    testing::TemporaryFolder folder;
    pack(compressibleBytes(3 * kBlock), 4, folder, Z_DEFAULT_COMPRESSION, watch);
    EXPECT_EQ(seen.at(std::to_string(::gettid())), callerNice);
    const auto lowered = std::count_if(seen.begin(), seen.end(), [&](const auto& thread) {
        return thread.second == callerNice + 10;
    });
    EXPECT_EQ(lowered, 4);
}

#endif

#ifndef _WIN32 // a limit on the threads of one user, as Linux sets it
// Runs in a child: packs the file as a user with no other processes who may start only one
// thread besides its first, and exits 0 when the stream holds the content.
[[noreturn]] void packUnderAThreadLimit(const std::string& path, const std::string& content) {
    FileReader file(path);
    ArchiveWriter archive(parentFolder(path), path + ".zip"); // open before the user changes
    const uid_t unused = 40000 + static_cast<uid_t>(::getpid() % 20000);
    rlimit oneThreadMore{};
    oneThreadMore.rlim_cur = oneThreadMore.rlim_max = 2;
    if (::setgid(unused) != 0 || ::setuid(unused) != 0 ||
        ::setrlimit(RLIMIT_NPROC, &oneThreadMore) != 0)
        ::_exit(3);
    SourceReader source(file, content.size(), [] {});
    ParallelDeflate deflate(Z_DEFAULT_COMPRESSION, 4);
    deflate.compress(source, archive, true);
    std::string deflated(archive.position(), '\0');
    archive.readBack(0, deflated.data(), deflated.size());
    ::_exit(inflateRaw(deflated, content.size()) == content ? 0 : 1);
}

// A limit on threads (a service's or a container's) lets only some workers start.
TEST(ParallelDeflate, GoesOnWithTheThreadsThatCouldStart) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the child as a user with no other processes";
    testing::TemporaryFolder folder;
    const std::string content = compressibleBytes(3 * kBlock + 5);
    testing::writeBytes(folder.file("input"), content);
    EXPECT_EXIT(packUnderAThreadLimit(folder.file("input"), content), ::testing::ExitedWithCode(0),
                "");
}
#endif

TEST(ParallelDeflate, AWorkerThatCannotStartItsStreamFailsTheCompression) {
    testing::TemporaryFolder folder;
    const int refusedLevel = 42;
    EXPECT_THROW(pack(compressibleBytes(2 * kBlock), 2, folder, refusedLevel), std::runtime_error);
}

} // namespace
} // namespace korvane
