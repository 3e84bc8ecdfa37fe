#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::zip {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
inline constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
inline constexpr std::uint32_t kZip64EndRecordSignature = 0x06064B50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
inline constexpr std::uint32_t kDataDescriptorSignature = 0x08074B50;

inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kZip64EndRecordSize = 56;
inline constexpr std::size_t kZip64LocatorSize = 20;

inline constexpr std::uint16_t kZip64ExtraId = 0x0001;
inline constexpr std::uint16_t kUnicodePathExtraId = 0x7075;
inline constexpr std::uint16_t kMax16 = 0xFFFF;
inline constexpr std::uint32_t kMax32 = 0xFFFFFFFF;

inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t kFlagUtf8Name = 0x0800;
inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;
inline constexpr std::uint16_t kVersionDefault = 20;
inline constexpr std::uint16_t kVersionZip64 = 45;
inline constexpr std::uint8_t kHostMsDos = 0;
inline constexpr std::uint8_t kHostUnix = 3;

void putLe16(std::string& out, std::uint16_t value);
void putLe32(std::string& out, std::uint32_t value);
void putLe64(std::string& out, std::uint64_t value);
void setLe16(std::string& bytes, std::size_t at, std::uint16_t value);
void setLe32(std::string& bytes, std::size_t at, std::uint32_t value);
std::uint16_t le16(std::string_view bytes, std::size_t at);
std::uint32_t le32(std::string_view bytes, std::size_t at);
std::uint64_t le64(std::string_view bytes, std::size_t at);

// The data of the first extra block with this header ID; an empty view with found false when
// there is none.
struct ExtraBlock {
    bool found = false;
    std::string_view data;
};
ExtraBlock findExtraBlock(std::string_view extra, std::uint16_t id);
std::string withoutExtraBlock(std::string_view extra, std::uint16_t id);
std::string zip64ExtraBlock(const std::vector<std::uint64_t>& fields);

// The fields that a local header and its central header share.
struct EntryFields {
    std::uint16_t flags = 0;
    std::uint16_t method = kMethodDeflated;
    std::uint32_t dosDateTime = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
};

// A local header with its name; with zip64Sizes both sizes are in a Zip64 extra block.
std::string localHeader(const EntryFields& fields, std::string_view name, bool zip64Sizes);

// The central header of a new entry at offset, with its name and extra field, made by host.
std::string newCentralHeader(const EntryFields& fields, std::string_view name, std::uint8_t host,
                             std::uint32_t externalAttributes, std::uint64_t offset);

// A central header (46-byte image, name, extra field, comment) moved to a new local header
// offset; the Zip64 block is rebuilt only when the offset's form changes.
std::string movedCentralHeader(std::string_view image, std::string_view name,
                               std::string_view extra, std::string_view comment,
                               std::uint64_t uncompressedSize, std::uint64_t compressedSize,
                               std::uint64_t offset);

// The records that end an archive: Zip64 end record and locator when a count, size or offset
// does not fit the classic end record, then the end record with the archive comment.
std::string endRecords(std::uint64_t entries, std::uint64_t directoryOffset,
                       std::uint64_t directorySize, std::string_view comment);

} // namespace korvane::zip
