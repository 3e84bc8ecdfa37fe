#pragma once

#include "platform/FileStatus.h"
#include "platform/TempFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class FileReader;

// The new archive while it is built: an unnamed file beside the archive that takes the archive's
// place only on commit. Failures are thrown as ZipFailure with the writer's codes.
class ArchiveWriter {
public:
    // Stands between the writer and the temporary file: given the bytes meant for a position,
    // returns the bytes the file receives. Tests put a disk that damages or drops data here.
    using OutputSeam =
        std::function<std::string_view(std::uint64_t position, std::string_view bytes)>;

    // Throws FileError when the folder does not accept a new file.
    ArchiveWriter(const std::string& folder, const std::string& archivePath, OutputSeam seam = {});

    const std::string& archivePath() const { return m_archivePath; }
    std::uint64_t position() const { return m_position; }
    // Appends bytes that the caller checks later through readBack: an entry's data.
    void write(std::string_view bytes);
    // Appends bytes and reads them back at once; bytes that do not come back are a write error.
    void writeChecked(std::string_view bytes);
    // The same at a position already written, leaving the current one where it is.
    void writeCheckedAt(std::uint64_t position, std::string_view bytes);
    // Copies length bytes of source from offset on, each block checked as writeChecked does,
    // calling beforeBlock before each block.
    void copyFrom(FileReader& source, std::uint64_t offset, std::uint64_t length,
                  const std::function<void()>& beforeBlock);
    // Reads up to count written bytes at position; fewer only past the end of the file. Safe from
    // any thread while the writer appends.
    std::size_t readBack(std::uint64_t position, char* buffer, std::size_t count) const;
    // Flushes the new archive to disk and renames it over the archive path, but only while that
    // is still the archive that was read (`read`; none when there was none), so that an entry that
    // another writer added meanwhile is never lost: kErrorArchiveChanged then.
    void commit(const std::optional<FileStatus>& read);

private:
    void writeAt(std::uint64_t position, std::string_view bytes);
    void checkWritten(std::uint64_t position, std::string_view bytes) const;

    std::string m_archivePath;
    TempFile m_file;
    OutputSeam m_seam;
    std::uint64_t m_position = 0;
};

} // namespace korvane
