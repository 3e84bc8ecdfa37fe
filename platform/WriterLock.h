#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvane {

// An exclusive lock among this system's writers of one file, held while the object lives, on a
// lock file that the holder removes as it lets go; a process that ends lets go of it however it
// ends. On Windows the system removes the file then too; on Linux a crash leaves it, unheld, for
// whoever cleans up such files. Unlike FileLock it leaves nothing behind in normal use, so one can
// be taken beside every file written.
class WriterLock {
public:
    // The lock, or none when other holders kept it for all of `wait`; whileWaiting runs between
    // attempts and may throw to give up. Throws FileError when the lock file can be neither
    // opened nor made.
    static std::optional<WriterLock> takeWithin(const std::string& path,
                                                std::chrono::milliseconds wait,
                                                const std::function<void()>& whileWaiting);

    WriterLock(WriterLock&& other) noexcept;
    WriterLock& operator=(WriterLock&& other) noexcept;
    ~WriterLock();

private:
    // A descriptor or a handle, whichever the system has; -1 for none on both.
    using Handle = std::intptr_t;

    WriterLock(std::string path, Handle handle)
        : m_path(std::move(path))
        , m_handle(handle) {}
    void letGo();

    // Each system's side: the lock file, open and held, or none while another holds it.
    static std::optional<Handle> tryTake(const std::string& path);
    // Removes the lock file and lets go of it.
    static void removeAndLetGo(Handle handle, const std::string& path);

    std::string m_path;
    Handle m_handle = -1;
};

} // namespace korvane
