#include "archive/EntryData.h"

#include "archive/ArchiveWriter.h"
#include "archive/DeflateStream.h"
#include "archive/EntryCheck.h"
#include "archive/ParallelDeflate.h"
#include "archive/SourceReader.h"
#include "archive/ZipRecords.h"
#include "platform/WorkerThreads.h"

#include <zlib.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr std::uint64_t kSmallFileLimit = 256;
constexpr std::size_t kReadBlockSize = 131072;

std::uint32_t crcOf(std::uint32_t crc, std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A small file is deflated in memory so that it can still be stored when that is shorter.
EntryData writeSmall(SourceReader& source, int level, ArchiveWriter& archive) {
    std::string bytes(source.size(), '\0');
    bytes.resize(source.readBlock(bytes.data(), bytes.size()));
    std::string deflated;
    DeflateStream(level).finish(bytes, [&](std::string_view piece) { deflated.append(piece); });
    const std::uint32_t crc = crcOf(0, bytes);
    if (deflated.size() > bytes.size()) {
        archive.write(bytes);
        return {zip::kMethodStored, crc, bytes.size()};
    }
    archive.write(deflated);
    return {zip::kMethodDeflated, crc, deflated.size()};
}

// Level 0 only copies the bytes into stored blocks: one thread keeps up with the disk.
EntryData writeStreamed(SourceReader& source, int level, ArchiveWriter& archive) {
    DeflateStream stream(level);
    const std::uint64_t start = archive.position();
    const auto write = [&](std::string_view piece) {
        archive.write(piece);
    };
    std::vector<char> block(kReadBlockSize);
    std::uint32_t crc = 0;
    while (const std::size_t got = source.readBlock(block.data(), block.size())) {
        const std::string_view input(block.data(), got);
        crc = crcOf(crc, input);
        stream.feed(input, write);
    }
    stream.finish({}, write);
    return {zip::kMethodDeflated, crc, archive.position() - start};
}

// Data written on one thread is checked as one part, by one plain inflate.
void checkWhole(const EntryData& data, std::uint64_t start, SourceReader& source,
                ArchiveWriter& archive) {
    const EntryCheck::Part whole{start, data.compressedSize, 0, source.size(), true};
    EntryCheck check;
    if (data.method == zip::kMethodStored)
        check.checkStored(archive, source, whole);
    else
        check.checkDeflated(archive, source, whole);
}

EntryData writeOnOneThread(SourceReader& source, int level, ArchiveWriter& archive, bool check) {
    const std::uint64_t start = archive.position();
    const EntryData data = source.size() <= kSmallFileLimit ? writeSmall(source, level, archive)
                                                            : writeStreamed(source, level, archive);
    if (check)
        checkWhole(data, start, source, archive);
    return data;
}

EntryData writeOnEveryCore(SourceReader& source, int level, ArchiveWriter& archive, bool check) {
    const std::uint64_t start = archive.position();
    ParallelDeflate deflate(level, workerThreadCount());
    const std::uint32_t crc = deflate.compress(source, archive, check);
    return {zip::kMethodDeflated, crc, archive.position() - start};
}

} // namespace

EntryData writeEntryData(SourceReader& source, int level, ArchiveWriter& archive, bool check) {
    if (source.size() == 0)
        return {zip::kMethodStored, 0, 0};
    if (source.size() <= kSmallFileLimit || level == 0)
        return writeOnOneThread(source, level, archive, check);
    return writeOnEveryCore(source, level, archive, check);
}

} // namespace korvane
