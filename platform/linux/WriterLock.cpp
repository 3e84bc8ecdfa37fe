#include "platform/WriterLock.h"

#include "platform/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

bool stillNamed(int descriptor, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

std::optional<WriterLock::Handle> WriterLock::tryTake(const std::string& path) {
    for (;;) {
        const int descriptor =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0660);
        if (descriptor < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Cannot open", path, errno);
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            // A holder removes the file before it lets go, and so may a cleaning up of stale
            // files: the lock then holds a file nobody can find, and the name's file is the one.
            if (stillNamed(descriptor, path))
                return descriptor;
            ::close(descriptor);
            continue;
        }
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
            return descriptor; // no locks on this file system: the commit's own check remains
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            return std::nullopt;
    }
}

void WriterLock::removeAndLetGo(Handle handle, const std::string& path) {
    ::unlink(path.c_str());
    ::close(static_cast<int>(handle));
}

} // namespace korvane
