#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// One entry of an existing archive as its central directory lists it.
struct ZipEntry {
    std::string storedName; // the name's bytes as the archive holds them
    std::string name;       // the name it stands for, in UTF-8 (see readableName)
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t dosDateTime = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t externalAttributes = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
    // From the local header to the end of the data and of its data descriptor, if any.
    std::uint64_t recordLength = 0;
    std::string centralHeader; // the 46-byte central header as found
    std::string centralExtra;
    std::string comment;
};

} // namespace korvane
