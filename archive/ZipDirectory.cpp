#include "archive/ZipDirectory.h"

#include "archive/EntryName.h"
#include "archive/ZipRecords.h"
#include "platform/FileReader.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace korvane {
namespace {

using namespace zip;

[[noreturn]] void damaged(const std::string& why) {
    throw ZipFormatError(why);
}

std::string readExactly(FileReader& file, std::uint64_t position, std::uint64_t count) {
    std::string bytes(count, '\0');
    if (file.readAt(position, bytes.data(), bytes.size()) != count)
        damaged("the archive ends inside a record");
    return bytes;
}

struct DirectoryPlace {
    std::uint64_t entries = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t end = 0; // where the records after the directory begin
    std::string comment;
};

// The end record whose comment reaches exactly to the end of the file.
std::uint64_t findEndRecord(FileReader& file, std::uint64_t fileSize) {
    if (fileSize < kEndRecordSize)
        damaged("not a ZIP archive");
    const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, kEndRecordSize + kMax16);
    const std::string tail = readExactly(file, fileSize - tailSize, tailSize);
    for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
        if (le32(tail, at) == kEndRecordSignature &&
            at + kEndRecordSize + le16(tail, at + 20) == tail.size())
            return fileSize - tailSize + at;
    }
    damaged("not a ZIP archive");
}

DirectoryPlace readZip64End(FileReader& file, std::uint64_t locatorOffset) {
    const std::string locator = readExactly(file, locatorOffset, kZip64LocatorSize);
    const std::uint64_t recordOffset = le64(locator, 8);
    if (le32(locator, 4) != 0 || le32(locator, 16) > 1 || recordOffset > locatorOffset ||
        locatorOffset - recordOffset < kZip64EndRecordSize)
        damaged("the Zip64 locator points outside the archive");
    const std::string record = readExactly(file, recordOffset, kZip64EndRecordSize);
    if (le32(record, 0) != kZip64EndRecordSignature ||
        recordOffset + 12 + le64(record, 4) != locatorOffset)
        damaged("the Zip64 end record is damaged");
    if (le32(record, 16) != 0 || le32(record, 20) != 0 || le64(record, 24) != le64(record, 32))
        damaged("the archive spans several disks");
    return {le64(record, 32), le64(record, 48), le64(record, 40), recordOffset, {}};
}

DirectoryPlace findDirectory(FileReader& file, std::uint64_t fileSize) {
    const std::uint64_t endOffset = findEndRecord(file, fileSize);
    const std::string end = readExactly(file, endOffset, kEndRecordSize);
    if (le16(end, 4) != 0 || le16(end, 6) != 0 || le16(end, 8) != le16(end, 10))
        damaged("the archive spans several disks");
    DirectoryPlace place{le16(end, 10), le32(end, 16), le32(end, 12), endOffset, {}};
    if (endOffset >= kZip64LocatorSize &&
        le32(readExactly(file, endOffset - kZip64LocatorSize, 4), 0) == kZip64LocatorSignature)
        place = readZip64End(file, endOffset - kZip64LocatorSize);
    place.comment = readExactly(file, endOffset + kEndRecordSize, le16(end, 20));
    if (place.offset > place.end || place.end - place.offset != place.size)
        damaged("the central directory does not end where the end record begins");
    return place;
}

// Sizes and offset of a central header whose 32-bit fields say "see the Zip64 block".
void applyZip64(ZipEntry& entry) {
    const std::string_view image = entry.centralHeader;
    const bool big[] = {le32(image, 24) == kMax32, le32(image, 20) == kMax32,
                        le32(image, 42) == kMax32};
    if (!big[0] && !big[1] && !big[2])
        return;
    const ExtraBlock block = findExtraBlock(entry.centralExtra, kZip64ExtraId);
    std::uint64_t* targets[] = {&entry.uncompressedSize, &entry.compressedSize,
                                &entry.localHeaderOffset};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        if (!big[i])
            continue;
        if (!block.found || at + 8 > block.data.size())
            damaged("a Zip64 field is missing");
        *targets[i] = le64(block.data, at);
        at += 8;
    }
}

ZipEntry parseCentralHeader(std::string_view directory, std::size_t& at) {
    if (at + kCentralHeaderSize > directory.size() ||
        le32(directory, at) != kCentralHeaderSignature)
        damaged("a central header is damaged");
    const std::size_t nameLength = le16(directory, at + 28);
    const std::size_t extraLength = le16(directory, at + 30);
    const std::size_t commentLength = le16(directory, at + 32);
    const std::size_t total = kCentralHeaderSize + nameLength + extraLength + commentLength;
    if (at + total > directory.size())
        damaged("a central header runs past the directory");
    ZipEntry entry;
    entry.centralHeader = std::string(directory.substr(at, kCentralHeaderSize));
    entry.storedName = std::string(directory.substr(at + kCentralHeaderSize, nameLength));
    entry.centralExtra =
        std::string(directory.substr(at + kCentralHeaderSize + nameLength, extraLength));
    entry.comment = std::string(
        directory.substr(at + kCentralHeaderSize + nameLength + extraLength, commentLength));
    const std::string_view image = entry.centralHeader;
    entry.flags = le16(image, 8);
    entry.method = le16(image, 10);
    entry.dosDateTime = le32(image, 12);
    entry.crc32 = le32(image, 16);
    entry.compressedSize = le32(image, 20);
    entry.uncompressedSize = le32(image, 24);
    entry.externalAttributes = le32(image, 38);
    entry.localHeaderOffset = le32(image, 42);
    entry.name = readableName(entry.storedName, entry.flags,
                              static_cast<std::uint8_t>(le16(image, 4) >> 8), entry.centralExtra);
    applyZip64(entry);
    at += total;
    return entry;
}

// The data descriptor after an entry's data: with or without its signature, with 64-bit sizes
// when the local header has a Zip64 block.
std::uint64_t dataDescriptorLength(FileReader& file, const ZipEntry& entry, std::uint64_t dataEnd,
                                   bool zip64) {
    const std::uint64_t sizesLength = zip64 ? 16 : 8;
    std::string head(8, '\0');
    const std::size_t got = file.readAt(dataEnd, head.data(), head.size());
    if (got >= 8 && le32(head, 0) == kDataDescriptorSignature && le32(head, 4) == entry.crc32)
        return 8 + sizesLength;
    if (got >= 4 && le32(head, 0) == entry.crc32)
        return 4 + sizesLength;
    damaged("a data descriptor is missing");
}

void measureRecord(FileReader& file, ZipEntry& entry, std::uint64_t directoryOffset) {
    if (entry.localHeaderOffset + kLocalHeaderSize > directoryOffset)
        damaged("a local header lies outside the archive's data");
    const std::string header = readExactly(file, entry.localHeaderOffset, kLocalHeaderSize);
    if (le32(header, 0) != kLocalHeaderSignature)
        damaged("a local header is missing");
    const std::uint64_t nameAndExtra = le16(header, 26) + le16(header, 28);
    const std::uint64_t dataOffset = entry.localHeaderOffset + kLocalHeaderSize + nameAndExtra;
    std::uint64_t length = kLocalHeaderSize + nameAndExtra + entry.compressedSize;
    if (entry.flags & kFlagDataDescriptor) {
        const std::string extra = readExactly(
            file, entry.localHeaderOffset + kLocalHeaderSize + le16(header, 26), le16(header, 28));
        const bool zip64 = findExtraBlock(extra, kZip64ExtraId).found;
        length += dataDescriptorLength(file, entry, dataOffset + entry.compressedSize, zip64);
    }
    if (length > directoryOffset - entry.localHeaderOffset)
        damaged("an entry's data runs into the central directory");
    entry.recordLength = length;
}

} // namespace

ZipDirectory ZipDirectory::read(FileReader& archive) {
    const std::uint64_t fileSize = archive.size();
    const DirectoryPlace place = findDirectory(archive, fileSize);
    const std::string directory = readExactly(archive, place.offset, place.size);
    ZipDirectory result;
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < place.entries; ++i) {
        ZipEntry entry = parseCentralHeader(directory, at);
        measureRecord(archive, entry, place.offset);
        result.m_entries.push_back(std::move(entry));
    }
    if (at != directory.size())
        damaged("the directory holds more than its count of entries");
    result.m_comment = place.comment;
    return result;
}

ZipDirectory ZipDirectory::read(const std::string& archivePath) {
    FileReader archive(archivePath);
    return read(archive);
}

const ZipEntry* ZipDirectory::findIgnoringCase(const std::string& name) const {
    const std::string wanted = foldCase(name);
    for (const ZipEntry& entry : m_entries)
        if (foldCase(entry.name) == wanted)
            return &entry;
    return nullptr;
}

} // namespace korvane
