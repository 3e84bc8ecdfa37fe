#pragma once

#include "platform/TempFile.h"

#include <cstdint>
#include <functional>
#include <string>

namespace korvane::sqlstandin {

// A file read from the start, block by block. Throws FileError with the system's reason.
class SourceFile {
public:
    explicit SourceFile(const std::string& path);
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    const std::string& path() const { return m_path; }
    std::uint64_t size() const;
    // Up to count bytes; fewer only at the end of the file.
    std::string read(std::size_t count);

private:
    std::string m_path;
    int m_descriptor;
};

// Copies count bytes in blocks, calling afterBlock with the bytes copied so far. A short source
// throws SqlError "Read on ... failed: 38(Reached the end of the file.)"; read and write failures
// throw SqlError with the system's reason, naming the source or targetName.
void copyBlocks(SourceFile& from, TempFile& to, const std::string& targetName, std::uint64_t count,
                const std::function<void(std::uint64_t)>& afterBlock);

} // namespace korvane::sqlstandin
