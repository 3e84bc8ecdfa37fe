#include "platform/FileReader.h"

#include "platform/FileError.h"
#include "platform/linux/ReadFully.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {

FileReader::FileReader(const std::string& path)
    : m_path(path) {
    m_descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_descriptor < 0)
        throw FileError("Cannot open", path, errno);
    struct stat status {};
    if (::fstat(m_descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(m_descriptor);
        throw FileError("Cannot open", path, EISDIR);
    }
}

FileReader::~FileReader() {
    ::close(m_descriptor);
}

std::size_t FileReader::read(char* buffer, std::size_t count) {
    return readFully("Cannot read", m_path, count, [&](std::size_t done) {
        return ::read(m_descriptor, buffer + done, count - done);
    });
}

std::size_t FileReader::readAt(std::uint64_t position, char* buffer, std::size_t count) {
    return readFully("Cannot read", m_path, count, [&](std::size_t done) {
        return ::pread(m_descriptor, buffer + done, count - done,
                       static_cast<off_t>(position + done));
    });
}

std::uint64_t FileReader::size() const {
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0)
        throw FileError("Cannot read the size of", m_path, errno);
    return static_cast<std::uint64_t>(status.st_size);
}

} // namespace korvane
