#pragma once

#include <string>
#include <string_view>
#include <windows.h>

namespace korvane::windows {

// The boundary between the programs' UTF-8 and the wide calls of Windows.

std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

// A UTF-8 path in the form the wide calls take: a path too long for the classic limit becomes
// absolute with the "\\?\" prefix ("\\?\UNC\" for a share), which lifts the limit.
std::wstring widePath(const std::string& path);

// The errno value that tells the same reason as a Windows error code, for FileError and
// std::error_code alike.
int errorNumberOf(DWORD code);
int lastErrorNumber();

// The length of the root that begins path: "C:\", "\\server\share\", "\\?\C:\",
// "\\?\UNC\server\share\", "\" or "C:"; 0 for a relative path.
std::size_t rootLength(std::string_view path);
bool isSeparator(char c);

// An open file handle, closed at the end of its scope.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle)
        : m_handle(handle) {}
    ~FileHandle() {
        if (valid())
            ::CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

} // namespace korvane::windows
