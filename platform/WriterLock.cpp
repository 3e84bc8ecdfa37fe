#include "platform/WriterLock.h"

#include "platform/RetryUntil.h"

#include <utility>

namespace korvane {

std::optional<WriterLock> WriterLock::takeWithin(const std::string& path,
                                                 std::chrono::milliseconds wait,
                                                 const std::function<void()>& whileWaiting) {
    std::optional<Handle> taken;
    const auto attempt = [&] {
        taken = tryTake(path);
        return taken.has_value();
    };
    if (!retryUntil(std::chrono::steady_clock::now() + wait, attempt, whileWaiting))
        return std::nullopt;
    return WriterLock(path, *taken);
}

WriterLock::WriterLock(WriterLock&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_handle(std::exchange(other.m_handle, -1)) {}

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
    if (this != &other) {
        letGo();
        m_path = std::move(other.m_path);
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

WriterLock::~WriterLock() {
    letGo();
}

void WriterLock::letGo() {
    if (m_handle != -1)
        removeAndLetGo(std::exchange(m_handle, -1), m_path);
}

} // namespace korvane
