#include "platform/FileLock.h"

#include <algorithm>
#include <thread>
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
    // Neither system's lock call has a time-out of its own: ask again, at growing intervals, until
    // the deadline.
    std::chrono::milliseconds pause(1);
    while (!lockNow(lock.m_handle, path)) {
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
