#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// An exclusive advisory lock on a file, held while the object lives. The system lets go of it
// when the process ends, however it ends, so a crash never leaves it taken; programs this one
// starts are not handed it. On Linux other processes see it as flock(1) does. The file is made,
// empty, when missing, and stays after the lock is let go: removing it would let a program that
// opened it before the removal lock a file that nobody else can find.
class FileLock {
public:
    // The lock, or none when another holder has it. Throws FileError when the file can neither be
    // opened nor made, or the system cannot lock it.
    static std::optional<FileLock> tryLock(const std::string& path);
    // The same, waiting up to `wait` for another holder to let go.
    static std::optional<FileLock> lockWithin(const std::string& path,
                                              std::chrono::milliseconds wait);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();

    const std::string& path() const { return m_path; }
    // Replaces the file's content with text, for whoever finds the lock taken to read who holds
    // it. False when the file could only be opened for reading, or the write failed.
    bool describeHolder(std::string_view text) const;

private:
    // A descriptor or a handle, whichever the system has; -1 for none on both.
    using Handle = std::intptr_t;

    FileLock(std::string path, Handle handle)
        : m_path(std::move(path))
        , m_handle(handle) {}
    static std::optional<FileLock>
    acquire(const std::string& path, std::optional<std::chrono::steady_clock::time_point> deadline);

    // Each system's side.
    static Handle openFile(const std::string& path);
    // True when taken now, false when another holder has it.
    static bool lockNow(Handle handle, const std::string& path);
    static void closeFile(Handle handle);

    std::string m_path;
    Handle m_handle = -1;
};

} // namespace korvane
