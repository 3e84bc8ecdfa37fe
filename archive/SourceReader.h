#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace korvane {

class FileReader;

// The file being packed, read front to back in blocks up to the size it had when it was chosen.
// Each block is announced to beforeBlock first; a read error or a file that ends early is thrown
// as ZipFailure with code 25236.
class SourceReader {
public:
    SourceReader(FileReader& file, std::uint64_t size, std::function<void()> beforeBlock);

    std::uint64_t size() const { return m_size; }
    // Fills buffer with up to capacity bytes; 0 once the whole size has been read.
    std::size_t readBlock(char* buffer, std::size_t capacity);
    // Reads the file afresh at position, for checks on any thread: count bytes, or a ZipFailure
    // like readBlock's.
    void readAt(std::uint64_t position, char* buffer, std::size_t count) const;

private:
    FileReader& m_file;
    std::uint64_t m_size;
    std::uint64_t m_done = 0;
    std::function<void()> m_beforeBlock;
};

} // namespace korvane
