#include "platform/FileLock.h"

#include "platform/RetryUntil.h"

#include <utility>

namespace korvane {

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
    FileLock lock(path, openFile(path));
    if (!retryUntil(deadline, [&] { return lockNow(lock.m_handle, path); }))
        return std::nullopt;
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_handle(std::exchange(other.m_handle, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (m_handle != -1)
            closeFile(m_handle);
        m_path = std::move(other.m_path);
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

// Closing the file lets go of the lock.
FileLock::~FileLock() {
    if (m_handle != -1)
        closeFile(m_handle);
}

} // namespace korvane
