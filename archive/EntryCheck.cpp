#include "archive/EntryCheck.h"

#include "archive/ArchiveWriter.h"
#include "archive/SourceReader.h"
#include "archive/ZipErrors.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace korvane {
namespace {

constexpr std::size_t kChunk = 16 * 1024;
constexpr std::size_t kWindowSize = 32 * 1024;
// inflate's data_type after Z_BLOCK: at the end of a block that is not the last, no bits left.
constexpr int kAtBlockEnd = 128;

[[noreturn]] void mismatch(const ArchiveWriter& archive) {
    throw ZipFailure{kErrorDataMismatch, archive.archivePath()};
}

} // namespace

EntryCheck::EntryCheck()
    : m_written(kChunk, '\0')
    , m_output(kChunk, '\0')
    , m_source(std::max(kChunk, kWindowSize), '\0') {
    if (inflateInit2(&m_stream, -15) != Z_OK)
        throw std::runtime_error("zlib cannot start an Inflate stream");
}

EntryCheck::~EntryCheck() {
    inflateEnd(&m_stream);
}

void EntryCheck::readBack(const ArchiveWriter& archive, std::uint64_t position, std::size_t count) {
    if (archive.readBack(position, m_written.data(), count) != count)
        mismatch(archive); // the archive is shorter than what was written to it
}

void EntryCheck::compareWithSource(const ArchiveWriter& archive, const SourceReader& source,
                                   std::uint64_t position, const char* bytes, std::size_t count) {
    source.readAt(position, m_source.data(), count);
    if (std::memcmp(m_source.data(), bytes, count) != 0)
        mismatch(archive);
}

void EntryCheck::checkStored(const ArchiveWriter& archive, const SourceReader& source,
                             const Part& part) {
    if (part.length != part.count)
        mismatch(archive);
    for (std::uint64_t done = 0; done < part.length;) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, part.length - done));
        readBack(archive, part.position + done, count);
        compareWithSource(archive, source, part.from + done, m_written.data(), count);
        done += count;
    }
}

void EntryCheck::checkDeflated(const ArchiveWriter& archive, const SourceReader& source,
                               const Part& part) {
    if (inflateReset(&m_stream) != Z_OK)
        throw std::runtime_error("zlib cannot restart an Inflate stream");
    if (part.from > 0) {
        // The dictionary comes from the file, not from what the packer kept of it.
        const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(part.from, kWindowSize));
        source.readAt(part.from - kept, m_source.data(), kept);
        if (inflateSetDictionary(&m_stream, reinterpret_cast<const Bytef*>(m_source.data()),
                                 static_cast<uInt>(kept)) != Z_OK)
            throw std::runtime_error("zlib refused an Inflate dictionary");
    }
    std::uint64_t read = 0;
    std::uint64_t produced = 0;
    for (;;) {
        if (m_stream.avail_in == 0 && read < part.length) {
            const auto count =
                static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, part.length - read));
            readBack(archive, part.position + read, count);
            read += count;
            m_stream.next_in = reinterpret_cast<Bytef*>(m_written.data());
            m_stream.avail_in = static_cast<uInt>(count);
        }
        m_stream.next_out = reinterpret_cast<Bytef*>(m_output.data());
        m_stream.avail_out = static_cast<uInt>(m_output.size());
        const int status = inflate(&m_stream, Z_BLOCK);
        const std::size_t out = m_output.size() - m_stream.avail_out;
        if ((status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) ||
            out > part.count - produced)
            mismatch(archive);
        compareWithSource(archive, source, part.from + produced, m_output.data(), out);
        produced += out;
        const bool allIn = m_stream.avail_in == 0 && read == part.length;
        if (status == Z_STREAM_END) {
            if (!part.endsStream || !allIn || produced != part.count)
                mismatch(archive);
            return;
        }
        if (allIn && m_stream.avail_out != 0 && !part.endsStream) {
            // Every byte is in and nothing more comes out: the part must end with a block.
            if (produced != part.count || m_stream.data_type != kAtBlockEnd)
                mismatch(archive);
            return;
        }
        if (status == Z_BUF_ERROR)
            mismatch(archive); // no way forward: the data stops short, or is not Deflate
    }
}

} // namespace korvane
