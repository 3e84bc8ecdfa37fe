#pragma once

#include <cstdint>

namespace korvane {

class ArchiveWriter;
class SourceReader;

struct EntryData {
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
};

// Writes the data of a new entry: deflated at level; an empty file, and a small file that
// Deflate does not make smaller, are stored. With check, the data is read back from the archive
// and compared with the file, byte for byte, before this returns; a difference throws ZipFailure
// with kErrorDataMismatch.
EntryData writeEntryData(SourceReader& source, int level, ArchiveWriter& archive, bool check);

} // namespace korvane
