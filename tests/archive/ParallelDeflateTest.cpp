#include "archive/ParallelDeflate.h"

#include "archive/SourceReader.h"
#include "platform/FileReader.h"
#include "tests/archive/ArchiveTesting.h"

#include <gtest/gtest.h>
#include <zlib.h>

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

Packed pack(const std::string& content, unsigned threads, const std::string& path,
            int level = Z_DEFAULT_COMPRESSION) {
    testing::writeBytes(path, content);
    FileReader file(path);
    SourceReader source(file, content.size(), [] {});
    ParallelDeflate deflate(level, threads);
    Packed packed;
    packed.crc =
        deflate.compress(source, [&](std::string_view piece) { packed.deflated += piece; });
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
            const Packed packed = pack(content, threads, folder.file("input"));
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
    const Packed packed = pack(content, 4, folder.file("input"));
    const std::size_t blocks = content.size() / kBlock;
    EXPECT_LT(packed.deflated.size(), noise.size() * blocks);
    EXPECT_TRUE(inflateRaw(packed.deflated, content.size()) == content);
}

TEST(ParallelDeflate, SinkFailureStopsTheWorkAndComesThrough) {
    testing::TemporaryFolder folder;
    const std::string content = randomBytes(8 * kBlock);
    testing::writeBytes(folder.file("input"), content);
    FileReader file(folder.file("input"));
    SourceReader source(file, content.size(), [] {});
    ParallelDeflate deflate(Z_DEFAULT_COMPRESSION, 4);
    int pieces = 0;
    EXPECT_THROW(deflate.compress(source,
                                  [&](std::string_view) {
                                      if (++pieces == 2)
                                          throw std::runtime_error("disk full");
                                  }),
                 std::runtime_error);
}

#ifndef _WIN32 // a limit on the threads of one user, as Linux sets it
// Runs in a child: packs the file as a user with no other processes who may start only one
// thread besides its first, and exits 0 when the stream holds the content.
[[noreturn]] void packUnderAThreadLimit(const std::string& path, const std::string& content) {
    FileReader file(path);
    const uid_t unused = 40000 + static_cast<uid_t>(::getpid() % 20000);
    rlimit oneThreadMore{};
    oneThreadMore.rlim_cur = oneThreadMore.rlim_max = 2;
    if (::setgid(unused) != 0 || ::setuid(unused) != 0 ||
        ::setrlimit(RLIMIT_NPROC, &oneThreadMore) != 0)
        ::_exit(3);
    SourceReader source(file, content.size(), [] {});
    ParallelDeflate deflate(Z_DEFAULT_COMPRESSION, 4);
    std::string deflated;
    deflate.compress(source, [&](std::string_view piece) { deflated += piece; });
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
    EXPECT_THROW(pack(compressibleBytes(2 * kBlock), 2, folder.file("input"), refusedLevel),
                 std::runtime_error);
}

} // namespace
} // namespace korvane
