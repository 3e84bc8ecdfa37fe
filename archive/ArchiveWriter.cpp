#include "archive/ArchiveWriter.h"

#include "archive/PackTimeline.h"
#include "archive/ZipErrors.h"
#include "platform/FileError.h"
#include "platform/FileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace korvane {

namespace {

ZipFailure failureOf(int code, const std::string& archivePath, const FileError& error) {
    return {code, archivePath, std::strerror(error.errorNumber())};
}

} // namespace

ArchiveWriter::ArchiveWriter(const std::string& folder, const std::string& archivePath,
                             OutputSeam seam)
    : m_archivePath(archivePath)
    , m_file(folder, kTempFilePrefix, NewFilePermissions::Backup)
    , m_seam(std::move(seam)) {}

void ArchiveWriter::write(std::string_view bytes) {
    try {
        m_file.write(m_seam ? m_seam(m_position, bytes) : bytes);
    } catch (const FileError& error) {
        throw failureOf(kErrorWriting, m_archivePath, error);
    }
    m_position += bytes.size();
}

void ArchiveWriter::writeAt(std::uint64_t position, std::string_view bytes) {
    try {
        m_file.writeAt(position, m_seam ? m_seam(position, bytes) : bytes);
    } catch (const FileError& error) {
        throw failureOf(kErrorWriting, m_archivePath, error);
    }
}

void ArchiveWriter::writeChecked(std::string_view bytes) {
    const std::uint64_t start = m_position;
    write(bytes);
    checkWritten(start, bytes);
}

void ArchiveWriter::writeCheckedAt(std::uint64_t position, std::string_view bytes) {
    writeAt(position, bytes);
    checkWritten(position, bytes);
}

void ArchiveWriter::checkWritten(std::uint64_t position, std::string_view bytes) const {
    std::string back(bytes.size(), '\0');
    if (readBack(position, back.data(), back.size()) != bytes.size() ||
        std::memcmp(back.data(), bytes.data(), bytes.size()) != 0)
        throw ZipFailure{kErrorWriting, m_archivePath};
}

std::size_t ArchiveWriter::readBack(std::uint64_t position, char* buffer, std::size_t count) const {
    try {
        return m_file.readAt(position, buffer, count);
    } catch (const FileError& error) {
        throw failureOf(kErrorWriting, m_archivePath, error);
    }
}

void ArchiveWriter::copyFrom(FileReader& source, std::uint64_t offset, std::uint64_t length,
                             const std::function<void()>& beforeBlock) {
    constexpr std::size_t kCopyBlockSize = 100000;
    std::vector<char> block(kCopyBlockSize);
    while (length > 0) {
        beforeBlock();
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, block.size()));
        std::size_t got = 0;
        try {
            got = source.readAt(offset, block.data(), wanted);
        } catch (const FileError&) {
        }
        if (got != wanted)
            throw ZipFailure{kErrorReading, source.path()};
        writeChecked(std::string_view(block.data(), got));
        offset += got;
        length -= got;
    }
}

namespace {

// Every commit of this writer changes the archive's size, and replacing it its time.
bool sameArchive(const std::optional<FileStatus>& now, const FileStatus& read) {
    return now && now->size == read.size && now->lastWrite == read.lastWrite;
}

} // namespace

void ArchiveWriter::commit(const std::optional<FileStatus>& read) {
    try {
        PackTimeline::mark(PackTimeline::Step::FlushStart);
        if (!read) {
            if (!m_file.commitAsNew(m_archivePath))
                throw ZipFailure{kErrorArchiveChanged, m_archivePath};
            PackTimeline::mark(PackTimeline::Step::FlushEnd);
            return;
        }
        // This system's writers wait for each other on the archive's writer lock; the look is for
        // a program that takes none, and only its commit in the same instant slips through.
        if (!sameArchive(fileStatus(m_archivePath), *read))
            throw ZipFailure{kErrorArchiveChanged, m_archivePath};
        m_file.commitAs(m_archivePath);
        PackTimeline::mark(PackTimeline::Step::FlushEnd);
    } catch (const FileError& error) {
        const bool full = error.errorNumber() == ENOSPC;
        throw failureOf(full ? kErrorDiskFull : kErrorWriting, m_archivePath, error);
    }
}

} // namespace korvane
