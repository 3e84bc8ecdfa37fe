#include "platform/FileIO.h"

#include "platform/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {

bool fileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

std::string readWholeFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw FileError("Cannot open", path, errno);
    std::string content;
    char block[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, block, sizeof block);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int reason = errno;
            ::close(descriptor);
            throw FileError("Cannot read", path, reason);
        }
        if (count == 0)
            break;
        content.append(block, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return content;
}

void writeWholeFile(const std::string& path, std::string_view bytes,
                    NewFilePermissions permissions) {
    try {
        TempFile file(parentFolder(path), ".korvane-", permissions);
        file.write(bytes);
        file.commitAs(path);
    } catch (const FileError& error) {
        throw FileError("Cannot write", path, error.errorNumber());
    }
}

std::string parentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace korvane
