#pragma once

#include "archive/ZipEntry.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {

class FileReader;

// A file that is not a ZIP archive, or whose directory disagrees with the file.
class ZipFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The central directory of an existing archive, checked against the file: every entry's local
// record lies whole before the directory.
class ZipDirectory {
public:
    // Throws ZipFormatError, or FileError when the file cannot be read.
    static ZipDirectory read(FileReader& archive);
    static ZipDirectory read(const std::string& archivePath);

    const std::vector<ZipEntry>& entries() const { return m_entries; }
    const std::string& comment() const { return m_comment; }
    // The first entry whose name equals name without regard to letter case.
    const ZipEntry* findIgnoringCase(const std::string& name) const;

private:
    std::vector<ZipEntry> m_entries;
    std::string m_comment;
};

} // namespace korvane
