#include "platform/windows/WindowsCalls.h"

#include <cerrno>

namespace korvane::windows {
namespace {

// Below this length every call takes a path as it is; CreateDirectoryW leaves room for a name.
constexpr std::size_t kClassicPathLimit = MAX_PATH - 12;

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

std::wstring fullPathOf(const std::wstring& path) {
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    full.resize(length < needed ? length : 0);
    return full.empty() ? path : full;
}

} // namespace

std::wstring wideText(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string utf8Text(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring widePath(const std::string& path) {
    std::wstring wide = wideText(path);
    if (wide.starts_with(LR"(\\?\)")) {
        // The prefix turns off the system's own clean-up of separators.
        for (wchar_t& c : wide)
            if (c == L'/')
                c = L'\\';
        return wide;
    }
    if (wide.size() < kClassicPathLimit)
        return wide;
    const std::wstring full = fullPathOf(wide);
    if (full.size() > 2 && isSeparator(full[0]) && isSeparator(full[1]))
        return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

int errorNumberOf(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

std::size_t rootLength(std::string_view path) {
    std::size_t at = 0;
    bool share = false;
    if (path.starts_with(R"(\\?\UNC\)")) {
        at = 8;
        share = true;
    } else if (path.starts_with(R"(\\?\)")) {
        at = 4;
    } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        at = 2;
        share = true;
    }
    if (share) {
        // Server and share, each up to the next separator.
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !isSeparator(path[at]))
                ++at;
            if (at < path.size())
                ++at;
        }
        return at;
    }
    if (path.size() >= at + 2 && path[at + 1] == ':')
        at += 2;
    if (at < path.size() && isSeparator(path[at]))
        ++at;
    return at;
}

int lastErrorNumber() {
    return errorNumberOf(::GetLastError());
}

} // namespace korvane::windows
