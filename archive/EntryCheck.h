#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace korvane {

class ArchiveWriter;
class SourceReader;

// Reads a new entry's data back from the archive being written and compares it, byte for byte,
// with the file it was made from, read afresh. A part that differs throws ZipFailure with
// kErrorDataMismatch. One check serves one thread, part after part.
class EntryCheck {
public:
    struct Part {
        std::uint64_t position = 0; // where the part's data lies in the archive
        std::uint64_t length = 0;   // its length there
        std::uint64_t from = 0;     // the part of the source file it was made from
        std::uint64_t count = 0;
        // Deflate: the part ends the stream; otherwise it ends where a Deflate block ends, on a
        // byte boundary, and the next part goes on from there.
        bool endsStream = true;
    };

    EntryCheck();
    ~EntryCheck();
    EntryCheck(const EntryCheck&) = delete;
    EntryCheck& operator=(const EntryCheck&) = delete;

    // Data stored as it is.
    void checkStored(const ArchiveWriter& archive, const SourceReader& source, const Part& part);
    // Raw Deflate data whose dictionary is the 32 KiB of the source before the part.
    void checkDeflated(const ArchiveWriter& archive, const SourceReader& source, const Part& part);

private:
    void readBack(const ArchiveWriter& archive, std::uint64_t position, std::size_t count);
    void compareWithSource(const ArchiveWriter& archive, const SourceReader& source,
                           std::uint64_t position, const char* bytes, std::size_t count);

    z_stream m_stream{};
    std::string m_written; // read back from the archive
    std::string m_output;  // inflated
    std::string m_source;  // read afresh from the source
};

} // namespace korvane
