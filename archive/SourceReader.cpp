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
    readAt(m_done, buffer, wanted);
    m_done += wanted;
    return wanted;
}

void SourceReader::readAt(std::uint64_t position, char* buffer, std::size_t count) const {
    std::size_t got = 0;
    try {
        got = m_file.readAt(position, buffer, count);
    } catch (const FileError&) {
    }
    if (got != count)
        throw ZipFailure{kErrorReading, m_file.path()};
}

} // namespace korvane
