#include "platform/FileLock.h"

#include "platform/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvane {

// A folder shared by several accounts may hold a lock file that only its maker can write; a lock
// needs no more than reading.
FileLock::Handle FileLock::openFile(const std::string& path) {
    int descriptor;
    do
        descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0 && errno == EACCES) {
        do
            descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        while (descriptor < 0 && errno == EINTR);
    }
    if (descriptor < 0)
        throw FileError("Cannot open", path, errno);
    return descriptor;
}

// flock: held by the open file, not by the process, so no other descriptor this program opens or
// closes on the file lets go of it.
bool FileLock::lockNow(Handle handle, const std::string& path) {
    for (;;) {
        if (::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EWOULDBLOCK)
            return false;
        if (errno != EINTR)
            throw FileError("Cannot lock", path, errno);
    }
}

void FileLock::closeFile(Handle handle) {
    ::close(static_cast<int>(handle));
}

bool FileLock::describeHolder(std::string_view text) const {
    const int descriptor = static_cast<int>(m_handle);
    if (::ftruncate(descriptor, 0) != 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written =
            ::pwrite(descriptor, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace korvane
