#pragma once

#include "platform/TempFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvane {

class FileReader;

// The new archive while it is built: an unnamed file beside the archive that takes the archive's
// place only on commit. Failures are thrown as ZipFailure with the writer's codes.
class ArchiveWriter {
public:
    // Throws FileError when the folder does not accept a new file.
    ArchiveWriter(const std::string& folder, const std::string& archivePath);

    std::uint64_t position() const { return m_position; }
    void write(std::string_view bytes);
    void writeAt(std::uint64_t position, std::string_view bytes);
    // Copies length bytes of source from offset on, calling beforeBlock before each block.
    void copyFrom(FileReader& source, std::uint64_t offset, std::uint64_t length,
                  const std::function<void()>& beforeBlock);
    // Flushes the new archive to disk and renames it over the archive path.
    void commit();

private:
    std::string m_archivePath;
    TempFile m_file;
    std::uint64_t m_position = 0;
};

} // namespace korvane
