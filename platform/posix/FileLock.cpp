#include "platform/FileLock.h"

#include "platform/FileError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace korvane {
namespace {

// A folder shared by several accounts may hold a lock file that only its maker can write; a lock
// needs no more than reading.
int openLockFile(const std::string& path) {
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

// True when taken, false when another holder has it.
bool lockNow(int descriptor, const std::string& path) {
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EWOULDBLOCK)
            return false;
        if (errno != EINTR)
            throw FileError("Cannot lock", path, errno);
    }
}

} // namespace

std::optional<FileLock> FileLock::tryLock(const std::string& path) {
    return acquire(path, std::nullopt);
}

std::optional<FileLock> FileLock::lockWithin(const std::string& path,
                                             std::chrono::milliseconds wait) {
    return acquire(path, std::chrono::steady_clock::now() + wait);
}

std::optional<FileLock>
FileLock::acquire(const std::string& path,
                  std::optional<std::chrono::steady_clock::time_point> deadline) {
    FileLock lock(path, openLockFile(path));
    // flock has no time-out of its own: ask again, at growing intervals, until the deadline.
    std::chrono::milliseconds pause(1);
    while (!lockNow(lock.m_descriptor, path)) {
        const auto now = std::chrono::steady_clock::now();
        if (!deadline || now >= *deadline)
            return std::nullopt;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, *deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_descriptor(std::exchange(other.m_descriptor, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_path = std::move(other.m_path);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

// Closing the only descriptor of the open file lets go of the lock.
FileLock::~FileLock() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool FileLock::describeHolder(std::string_view text) const {
    if (::ftruncate(m_descriptor, 0) != 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::pwrite(m_descriptor, text.data() + done, text.size() - done,
                                         static_cast<off_t>(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace korvane
