#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvane {

// A file open for reading that others may still read; where the system can keep them out (Windows)
// nobody writes it meanwhile. A folder is refused. Throws FileError with the system's reason.
class FileReader {
public:
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Reads up to count bytes at the current position; fewer only at the end of the file.
    std::size_t read(char* buffer, std::size_t count);
    // The same at an absolute position, leaving the current one where it is. Several threads may
    // read this way at once, as long as none reads at the current position meanwhile.
    std::size_t readAt(std::uint64_t position, char* buffer, std::size_t count);
    std::uint64_t size() const;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    int m_descriptor = -1;
};

} // namespace korvane
