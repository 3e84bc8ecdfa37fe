#include "archive/ZipRecords.h"

#include <algorithm>

namespace korvane::zip {
namespace {

std::uint32_t slot32(std::uint64_t value) {
    return value >= kMax32 ? kMax32 : static_cast<std::uint32_t>(value);
}

std::uint16_t versionFor(bool zip64) {
    return zip64 ? kVersionZip64 : kVersionDefault;
}

// Offsets 6 to 29 of a local header are offsets 8 to 31 of a central header, less the extra
// field length that each sets on its own.
void putSharedFields(std::string& out, std::uint16_t versionNeeded, const EntryFields& fields,
                     std::uint32_t compressedSlot, std::uint32_t uncompressedSlot,
                     std::string_view name) {
    putLe16(out, versionNeeded);
    putLe16(out, fields.flags);
    putLe16(out, fields.method);
    putLe32(out, fields.dosDateTime);
    putLe32(out, fields.crc32);
    putLe32(out, compressedSlot);
    putLe32(out, uncompressedSlot);
    putLe16(out, static_cast<std::uint16_t>(name.size()));
}

} // namespace

void putLe16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void putLe32(std::string& out, std::uint32_t value) {
    putLe16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    putLe16(out, static_cast<std::uint16_t>(value >> 16));
}

void putLe64(std::string& out, std::uint64_t value) {
    putLe32(out, static_cast<std::uint32_t>(value & kMax32));
    putLe32(out, static_cast<std::uint32_t>(value >> 32));
}

void setLe16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void setLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
    setLe16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    setLe16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t le16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t le32(std::string_view bytes, std::size_t at) {
    return le16(bytes, at) | static_cast<std::uint32_t>(le16(bytes, at + 2)) << 16;
}

std::uint64_t le64(std::string_view bytes, std::size_t at) {
    return le32(bytes, at) | static_cast<std::uint64_t>(le32(bytes, at + 4)) << 32;
}

ExtraBlock findExtraBlock(std::string_view extra, std::uint16_t id) {
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const std::size_t length = le16(extra, at + 2);
        if (at + 4 + length > extra.size())
            break;
        if (le16(extra, at) == id)
            return {true, extra.substr(at + 4, length)};
        at += 4 + length;
    }
    return {};
}

std::string withoutExtraBlock(std::string_view extra, std::uint16_t id) {
    std::string kept;
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const std::size_t length = le16(extra, at + 2);
        if (at + 4 + length > extra.size())
            break;
        if (le16(extra, at) != id)
            kept.append(extra.substr(at, 4 + length));
        at += 4 + length;
    }
    kept.append(extra.substr(at)); // a malformed tail stays as it was
    return kept;
}

std::string zip64ExtraBlock(const std::vector<std::uint64_t>& fields) {
    std::string block;
    putLe16(block, kZip64ExtraId);
    putLe16(block, static_cast<std::uint16_t>(8 * fields.size()));
    for (std::uint64_t field : fields)
        putLe64(block, field);
    return block;
}

std::string localHeader(const EntryFields& fields, std::string_view name, bool zip64Sizes) {
    const std::string extra =
        zip64Sizes ? zip64ExtraBlock({fields.uncompressedSize, fields.compressedSize}) : "";
    std::string header;
    putLe32(header, kLocalHeaderSignature);
    putSharedFields(header, versionFor(zip64Sizes), fields,
                    zip64Sizes ? kMax32 : slot32(fields.compressedSize),
                    zip64Sizes ? kMax32 : slot32(fields.uncompressedSize), name);
    putLe16(header, static_cast<std::uint16_t>(extra.size()));
    header.append(name);
    header.append(extra);
    return header;
}

std::string newCentralHeader(const EntryFields& fields, std::string_view name, std::uint8_t host,
                             std::uint32_t externalAttributes, std::uint64_t offset) {
    std::vector<std::uint64_t> bigSizes;
    if (fields.uncompressedSize >= kMax32)
        bigSizes.push_back(fields.uncompressedSize);
    if (fields.compressedSize >= kMax32)
        bigSizes.push_back(fields.compressedSize);
    const bool zip64 = !bigSizes.empty() || offset >= kMax32;
    const std::string extra = bigSizes.empty() ? "" : zip64ExtraBlock(bigSizes);

    std::string image;
    putLe32(image, kCentralHeaderSignature);
    putLe16(image, static_cast<std::uint16_t>(host << 8 | versionFor(zip64)));
    putSharedFields(image, versionFor(zip64), fields, slot32(fields.compressedSize),
                    slot32(fields.uncompressedSize), name);
    putLe16(image, static_cast<std::uint16_t>(extra.size()));
    putLe16(image, 0); // comment length
    putLe16(image, 0); // disk number start
    putLe16(image, 1); // internal attributes: the text bit, as always written
    putLe32(image, externalAttributes);
    putLe32(image, 0); // offset, set below
    return movedCentralHeader(image, name, extra, "", fields.uncompressedSize,
                              fields.compressedSize, offset);
}

std::string movedCentralHeader(std::string_view image, std::string_view name,
                               std::string_view extra, std::string_view comment,
                               std::uint64_t uncompressedSize, std::uint64_t compressedSize,
                               std::uint64_t offset) {
    std::string header(image);
    std::string newExtra(extra);
    if (offset >= kMax32 || le32(image, 42) == kMax32) {
        std::vector<std::uint64_t> fields;
        if (le32(image, 24) == kMax32)
            fields.push_back(uncompressedSize);
        if (le32(image, 20) == kMax32)
            fields.push_back(compressedSize);
        if (offset >= kMax32)
            fields.push_back(offset);
        if (le16(image, 34) == kMax16)
            fields.push_back(0); // the disk: only single-disk archives are read
        newExtra = withoutExtraBlock(extra, kZip64ExtraId);
        if (!fields.empty()) {
            newExtra.insert(0, zip64ExtraBlock(fields));
            setLe16(header, 6, std::max(le16(image, 6), kVersionZip64));
        }
        setLe16(header, 30, static_cast<std::uint16_t>(newExtra.size()));
    }
    setLe32(header, 42, slot32(offset));
    header.append(name);
    header.append(newExtra);
    header.append(comment);
    return header;
}

std::string endRecords(std::uint64_t entries, std::uint64_t directoryOffset,
                       std::uint64_t directorySize, std::string_view comment) {
    std::string records;
    const bool zip64 = entries >= kMax16 || directoryOffset >= kMax32 || directorySize >= kMax32;
    if (zip64) {
        const std::uint64_t recordOffset = directoryOffset + directorySize;
        putLe32(records, kZip64EndRecordSignature);
        putLe64(records, kZip64EndRecordSize - 12);
        putLe16(records, kVersionZip64);
        putLe16(records, kVersionZip64);
        putLe32(records, 0); // this disk
        putLe32(records, 0); // disk of the central directory
        putLe64(records, entries);
        putLe64(records, entries);
        putLe64(records, directorySize);
        putLe64(records, directoryOffset);
        putLe32(records, kZip64LocatorSignature);
        putLe32(records, 0);
        putLe64(records, recordOffset);
        putLe32(records, 1); // total disks
    }
    const auto entries16 = static_cast<std::uint16_t>(std::min<std::uint64_t>(entries, kMax16));
    putLe32(records, kEndRecordSignature);
    putLe16(records, 0);
    putLe16(records, 0);
    putLe16(records, entries16);
    putLe16(records, entries16);
    putLe32(records, slot32(directorySize));
    putLe32(records, slot32(directoryOffset));
    putLe16(records, static_cast<std::uint16_t>(comment.size()));
    records.append(comment);
    return records;
}

} // namespace korvane::zip
