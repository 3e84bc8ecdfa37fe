#include "platform/LogFile.h"

#include "platform/FileError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

class AppendDescriptor {
public:
    explicit AppendDescriptor(const std::string& path) {
        do
            m_descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        while (m_descriptor < 0 && errno == EINTR);
        if (m_descriptor < 0)
            throw FileError("Cannot open", path, errno);
    }
    ~AppendDescriptor() { ::close(m_descriptor); }
    AppendDescriptor(const AppendDescriptor&) = delete;
    AppendDescriptor& operator=(const AppendDescriptor&) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor = -1;
};

struct stat statusOf(int descriptor, const std::string& path) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        throw FileError("Cannot read the size of", path, errno);
    return status;
}

// Only the file this program opened is moved aside: when another program has just moved it and
// started a new one, that new file stays where it is and takes the bytes.
bool stillNamedBy(const std::string& path, const struct stat& opened) {
    struct stat named {};
    return ::stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// A short write leaves the start of the bytes at the end of the file; it is cut off again unless
// another program has appended after it meanwhile.
void takeBack(int descriptor, std::size_t written) {
    const off_t end = ::lseek(descriptor, 0, SEEK_CUR);
    struct stat status {};
    if (end >= static_cast<off_t>(written) && ::fstat(descriptor, &status) == 0 &&
        status.st_size == end)
        (void)::ftruncate(descriptor, end - static_cast<off_t>(written));
}

void writeOnce(int descriptor, const std::string& path, std::string_view bytes) {
    ssize_t written;
    do
        written = ::write(descriptor, bytes.data(), bytes.size());
    while (written < 0 && errno == EINTR);
    if (written < 0)
        throw FileError("Cannot write", path, errno);
    if (static_cast<std::size_t>(written) < bytes.size()) {
        takeBack(descriptor, static_cast<std::size_t>(written));
        throw FileError("Cannot write", path, ENOSPC); // the usual cause; the system gives none
    }
}

} // namespace

void appendToLog(const std::string& path, std::string_view bytes, std::uint64_t rotationSize) {
    auto file = std::make_unique<AppendDescriptor>(path);
    const struct stat opened = statusOf(file->get(), path);
    const auto size = static_cast<std::uint64_t>(opened.st_size);
    if (size > 0 && size + bytes.size() > rotationSize) {
        if (stillNamedBy(path, opened) && std::rename(path.c_str(), (path + ".1").c_str()) != 0)
            throw FileError("Cannot rename", path, errno);
        file = std::make_unique<AppendDescriptor>(path);
    }
    writeOnce(file->get(), path, bytes);
    if (::fdatasync(file->get()) != 0)
        throw FileError("Cannot flush", path, errno);
}

} // namespace korvane
