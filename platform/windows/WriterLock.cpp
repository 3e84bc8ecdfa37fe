#include "platform/WriterLock.h"

#include "platform/FileError.h"
#include "platform/windows/WindowsCalls.h"

namespace korvane {

// The lock is the file opened without sharing; the system removes it with the handle's close, and
// closes the handles of a process that ends.
std::optional<WriterLock::Handle> WriterLock::tryTake(const std::string& path) {
    const HANDLE file =
        ::CreateFileW(windows::widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        return reinterpret_cast<Handle>(file);
    // Held, or still being removed as its holder let go.
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED)
        return std::nullopt;
    throw FileError("Cannot open", path, windows::lastErrorNumber());
}

void WriterLock::removeAndLetGo(Handle handle, const std::string&) {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

} // namespace korvane
