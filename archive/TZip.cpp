#include "archive/TZip.h"

#include "archive/ArchiveWriter.h"
#include "archive/EntryData.h"
#include "archive/EntryName.h"
#include "archive/SourceReader.h"
#include "archive/ZipDirectory.h"
#include "archive/ZipErrors.h"
#include "archive/ZipRecords.h"
#include "platform/AsciiText.h"
#include "platform/DosDateTime.h"
#include "platform/FileError.h"
#include "platform/FileIO.h"
#include "platform/FileReader.h"
#include "platform/Host.h"
#include "platform/Paths.h"
#include "platform/TempFile.h"
#include "platform/WriterLock.h"

#include <zlib.h>

#include <algorithm>

namespace korvane {
namespace {

// The attributes an archive keeps of a file.
constexpr std::uint32_t kStoredAttributeMask = 0x40BF;

std::string extensionOf(const std::string& path) {
    const std::string name = fileNameOf(path);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? "" : name.substr(dot);
}

// Files are taken when they are plain, read-only, archive, compressed, encrypted or not content
// indexed; a file that is only hidden and/or system is passed over. Nothing is excluded.
bool meetsAttributeFilter(std::uint32_t attributes) {
    if (attributes & kAttributeNotContentIndexed)
        return true;
    if (attributes == 0 || attributes == kAttributeNormal)
        return true;
    return (attributes & (kAttributeReadOnly | kAttributeArchive | kAttributeCompressed |
                          kAttributeEncrypted)) != 0;
}

// The zlib level of each effort and the general-purpose bits 2:1 that name it.
struct Effort {
    int level;
    std::uint16_t flags;
};

Effort effortOf(TDeflateType type) {
    switch (type) {
    case TDeflateType::dtDeflateS:
        return {0, 0x6};
    case TDeflateType::dtDeflateF:
        return {1, 0x4};
    case TDeflateType::dtDeflateX:
        return {9, 0x2};
    case TDeflateType::dtDeflateN:
        break;
    }
    return {Z_DEFAULT_COMPRESSION, 0x0};
}

// Whether the local header must carry 64-bit sizes: decided before the data is written, with
// room for Deflate's worst-case growth.
bool needsZip64Sizes(std::uint64_t size) {
    return size + size / 1024 + 65536 >= zip::kMax32;
}

} // namespace

class TZip::Operation {
public:
    Operation(TZip& zip, std::vector<ZipFailure>& reports)
        : m_zip(zip)
        , m_reports(reports) {}

    int run(const std::string& archivePath, const std::string& filePath);

private:
    int fail(int code, const std::string& fileName) {
        m_reports.push_back({code, fileName});
        return 0;
    }
    std::string archivePathOf(const std::string& path) const;
    int levelFor(const std::string& name) const;
    void checkpoint() { m_zip.m_host.longOperationCheckpoint(); }
    // The new entry's central header; nothing when the file could not be read.
    std::optional<std::string> writeNewEntry(ArchiveWriter& writer, const std::string& filePath,
                                             const zip::StoredName& name, const FileStatus& file);

    TZip& m_zip;
    std::vector<ZipFailure>& m_reports;
};

std::string TZip::Operation::archivePathOf(const std::string& path) const {
    return extensionOf(path).empty() ? path + m_zip.DefaultExt : path;
}

int TZip::Operation::levelFor(const std::string& name) const {
    const std::string extension = extensionOf(name);
    const auto& stored = m_zip.StoreFilesOfType;
    if (!extension.empty() && std::any_of(stored.begin(), stored.end(), [&](const auto& type) {
            return equalIgnoringAsciiCase(type, extension);
        }))
        return 0;
    return effortOf(m_zip.DeflateType).level;
}

int TZip::Operation::run(const std::string& archivePath, const std::string& filePath) {
    const std::string archive = archivePathOf(archivePath);
    const std::string folder = parentFolder(archive);
    std::optional<ArchiveWriter> writer;
    if (folderExists(folder)) {
        try {
            writer.emplace(folder, archive, m_zip.m_outputSeam);
        } catch (const FileError&) {
            return 0; // the folder does not accept files
        }
    }
    if (!volumeIsReadable(archive))
        return fail(kErrorNotAccessible, archive);
    if (!writer)
        return fail(kErrorInvalidDirectory, archive);
    // Held from the reading of the old archive to the commit, so that a second writer adds its
    // entry to the first one's archive instead of losing it.
    std::optional<WriterLock> lock;
    try {
        lock =
            WriterLock::takeWithin(TempFile::nameFor(folder, kTempFilePrefix, fileNameOf(archive)),
                                   m_zip.WriterWait, [this] { checkpoint(); });
    } catch (const FileError&) {
        return fail(kErrorOpening, archive);
    }
    if (!lock)
        return fail(kErrorArchiveBusy, archive);

    std::optional<FileReader> oldArchive;
    ZipDirectory directory;
    const std::optional<FileStatus> existing = fileStatus(archive);
    if (existing) {
        if (existing->attributes &
            (kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeDirectory))
            return fail(kErrorRequiredEvent, archive);
        try {
            oldArchive.emplace(archive);
            directory = ZipDirectory::read(*oldArchive);
        } catch (const FileError&) {
            return fail(kErrorOpening, archive);
        } catch (const ZipFormatError&) {
            return fail(kErrorReading, archive); // not an archive, or a damaged one: left alone
        }
    }

    const auto file = m_zip.statusOf(filePath);
    if (!file || (file->attributes & kAttributeDirectory) ||
        !meetsAttributeFilter(file->attributes))
        return fail(kErrorNothingToDo, filePath);
    const zip::StoredName name = zip::storedNameOf(fileNameOf(filePath));
    if (const ZipEntry* same = directory.findIgnoringCase(zip::readableName(name))) {
        const bool unchanged =
            same->uncompressedSize == file->size &&
            same->dosDateTime == dosDateTime(file->lastWrite) &&
            (same->externalAttributes & kStoredAttributeMask) == file->attributes;
        if (!unchanged)
            fail(kErrorRequiredEvent, filePath); // nobody answers the replace question
        return fail(kErrorNothingToDo, filePath);
    }

    std::string centralDirectory;
    for (const ZipEntry& entry : directory.entries()) {
        const std::uint64_t offset = writer->position();
        writer->copyFrom(*oldArchive, entry.localHeaderOffset, entry.recordLength,
                         [this] { checkpoint(); });
        centralDirectory += zip::movedCentralHeader(
            entry.centralHeader, entry.storedName, entry.centralExtra, entry.comment,
            entry.uncompressedSize, entry.compressedSize, offset);
    }
    const std::optional<std::string> added = writeNewEntry(*writer, filePath, name, *file);
    if (!added)
        return 0;
    centralDirectory += *added;

    const std::uint64_t directoryOffset = writer->position();
    writer->writeChecked(centralDirectory);
    writer->writeChecked(zip::endRecords(directory.entries().size() + 1, directoryOffset,
                                         centralDirectory.size(), directory.comment()));
    oldArchive.reset();
    writer->commit(existing);
    return 1;
}

std::optional<std::string> TZip::Operation::writeNewEntry(ArchiveWriter& writer,
                                                          const std::string& filePath,
                                                          const zip::StoredName& name,
                                                          const FileStatus& file) {
    std::optional<FileReader> source;
    try {
        source.emplace(filePath);
    } catch (const FileError&) {
        fail(kErrorOpening, filePath);
        return std::nullopt;
    }
    const std::uint64_t offset = writer.position();
    const bool zip64 = needsZip64Sizes(file.size);
    zip::EntryFields fields;
    fields.dosDateTime = dosDateTime(file.lastWrite);
    fields.uncompressedSize = file.size;
    writer.write(zip::localHeader(fields, name.bytes, zip64)); // rewritten once the data is known

    EntryData data;
    try {
        SourceReader reader(*source, file.size, [this] { checkpoint(); });
        data = writeEntryData(reader, levelFor(name.bytes), writer, m_zip.m_verifyNewEntry);
    } catch (const ZipFailure& failure) {
        if (failure.code != kErrorReading)
            throw;
        fail(failure.code, failure.fileName);
        return std::nullopt;
    }
    fields.method = data.method;
    fields.flags = name.flags;
    if (data.method == zip::kMethodDeflated)
        fields.flags |= effortOf(m_zip.DeflateType).flags;
    fields.crc32 = data.crc32;
    fields.compressedSize = data.compressedSize;
    writer.writeCheckedAt(offset, zip::localHeader(fields, name.bytes, zip64));
    // A Unix host's readers take the file's mode from the upper half.
    std::uint32_t attributes = file.attributes & kStoredAttributeMask;
    if (name.host == zip::kHostUnix)
        attributes |= file.mode << 16;
    return zip::newCentralHeader(fields, name.bytes, name.host, attributes, offset);
}

TZip::TZip(Host& host)
    : m_host(host) {}

std::optional<FileStatus> TZip::statusOf(const std::string& path) const {
    return fileStatus(path);
}

int TZip::CompressFile(const std::string& archivePath, const std::string& filePath) {
    std::vector<ZipFailure> reports;
    int added = 0;
    try {
        added = m_host.runLong([&] {
            try {
                return Operation(*this, reports).run(archivePath, filePath);
            } catch (const ZipFailure& failure) {
                reports.push_back(failure);
                return 0;
            }
        });
    } catch (...) {
        added = 0; // out of memory or a zlib failure: nothing was replaced
    }
    for (const ZipFailure& report : reports) {
        try {
            if (OnError)
                OnError(report.fileName, report.code, failureText(report));
        } catch (...) {
        }
    }
    return added;
}

} // namespace korvane
