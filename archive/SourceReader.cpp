#include "archive/SourceReader.h"

#include "archive/ZipErrors.h"
#include "platform/FileError.h"
#include "platform/FileReader.h"

#include <algorithm>

namespace korvane {

SourceReader::SourceReader(FileReader& file, std::uint64_t size, std::function<void()> beforeBlock)
    : m_file(file)
    , m_size(size)
    , m_beforeBlock(std::move(beforeBlock)) {}

std::size_t SourceReader::readBlock(char* buffer, std::size_t capacity) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(capacity, m_size - m_done));
    if (wanted == 0)
        return 0;
    m_beforeBlock();
    std::size_t got = 0;
    try {
        got = m_file.read(buffer, wanted);
    } catch (const FileError&) {
    }
    if (got != wanted)
        throw ZipFailure{kErrorReading, m_file.path()};
    m_done += got;
    return got;
}

} // namespace korvane
