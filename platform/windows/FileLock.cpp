#include "platform/FileLock.h"

#include "platform/FileError.h"
#include "platform/windows/WindowsCalls.h"

namespace korvane {
namespace {

// Windows' locks keep others from the bytes they cover, so the lock covers one byte far beyond
// the file's end: the holder's text stays readable to the program that finds the lock taken.
constexpr DWORD kLockedByteHigh = 0x7FFFFFFF;

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

HANDLE open(const std::string& path, DWORD access) {
    // Not inherited by the programs this one starts.
    return ::CreateFileW(windows::widePath(path).c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

// A folder shared by several accounts may hold a lock file that only its maker can write; a lock
// needs no more than reading.
FileLock::Handle FileLock::openFile(const std::string& path) {
    HANDLE file = open(path, GENERIC_READ | GENERIC_WRITE);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
        file = open(path, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE)
        throw FileError("Cannot open", path, windows::lastErrorNumber());
    return reinterpret_cast<Handle>(file);
}

bool FileLock::lockNow(Handle handle, const std::string& path) {
    OVERLAPPED where{};
    where.OffsetHigh = kLockedByteHigh;
    if (::LockFileEx(handleOf(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &where))
        return true;
    if (::GetLastError() == ERROR_LOCK_VIOLATION)
        return false;
    throw FileError("Cannot lock", path, windows::lastErrorNumber());
}

// The system lets go of the lock with the handle's last close, and of every lock of a process
// that ends.
void FileLock::closeFile(Handle handle) {
    ::CloseHandle(handleOf(handle));
}

bool FileLock::describeHolder(std::string_view text) const {
    const HANDLE file = handleOf(m_handle);
    if (!::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) || !::SetEndOfFile(file))
        return false;
    DWORD written = 0;
    return ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

} // namespace korvane
