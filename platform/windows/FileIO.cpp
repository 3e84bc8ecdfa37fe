#include "platform/FileIO.h"

#include "platform/FileError.h"
#include "platform/FileReader.h"
#include "platform/Paths.h"
#include "platform/windows/WindowsCalls.h"

#include <vector>

namespace korvane {

using windows::FileHandle;
using windows::widePath;

bool fileExists(const std::string& path) {
    return ::GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string readWholeFile(const std::string& path) {
    // Others may go on reading, writing or replacing the file meanwhile, as on Linux.
    const FileHandle file(::CreateFileW(widePath(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throw FileError("Cannot open", path, windows::lastErrorNumber());
    std::string content;
    char block[65536];
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(file.get(), block, sizeof block, &count, nullptr))
            throw FileError("Cannot read", path, windows::lastErrorNumber());
        if (count == 0)
            return content;
        content.append(block, count);
    }
}

std::string linkTarget(const std::string& path) {
    const std::wstring wide = widePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const FileHandle file(
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return path;
    std::wstring target(32768, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(
        file.get(), target.data(), static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
    if (length == 0 || length >= target.size())
        return path;
    target.resize(length);
    return windows::utf8Text(target);
}

bool copyFileWithoutOverwrite(const std::string& source, const std::string& target,
                              NewFilePermissions permissions,
                              const std::function<void()>& betweenBlocks) {
    if (fileExists(target))
        return false; // no need to copy what cannot be placed
    FileReader input(source);
    TempFile copy(parentFolder(target), kTempFilePrefix, permissions);
    std::string block(1 << 20, '\0');
    for (;;) {
        if (betweenBlocks)
            betweenBlocks();
        const std::size_t count = input.read(block.data(), block.size());
        if (count == 0)
            break;
        copy.write(std::string_view(block.data(), count));
    }
    return copy.commitAsNew(target);
}

std::vector<FolderEntry> folderEntries(const std::string& folder) {
    const std::string pattern = pathIn(folder.empty() ? "." : folder, "*");
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(widePath(pattern).c_str(), &found);
    std::vector<FolderEntry> entries;
    if (search == INVALID_HANDLE_VALUE) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) // an empty drive has not even "."
            return entries;
        throw FileError("Cannot list the folder", folder, windows::lastErrorNumber());
    }
    do {
        const std::string name = windows::utf8Text(found.cFileName);
        if (name == "." || name == "..")
            continue;
        // A link or junction is no file of this folder.
        const DWORD notPlain =
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
        entries.push_back({name, (found.dwFileAttributes & notPlain) == 0});
    } while (::FindNextFileW(search, &found));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES)
        throw FileError("Cannot list the folder", folder, windows::errorNumberOf(error));
    return entries;
}

std::string parentFolder(const std::string& path) {
    const std::size_t root = windows::rootLength(path);
    std::size_t slash = std::string::npos;
    for (std::size_t at = root; at < path.size(); ++at)
        if (windows::isSeparator(path[at]))
            slash = at;
    if (slash != std::string::npos)
        return path.substr(0, slash);
    if (root == 0)
        return ".";
    // A drive's root keeps its separator ("C:" alone is the drive's current folder); a share's
    // root goes without it.
    const bool share = windows::isSeparator(path[0]) && path.size() > 1 &&
                       windows::isSeparator(path[1]) && !path.starts_with(R"(\\?\)");
    const bool uncLong = path.starts_with(R"(\\?\UNC\)");
    if ((share || uncLong) && windows::isSeparator(path[root - 1]))
        return path.substr(0, root - 1);
    return path.substr(0, root);
}

bool createFolders(const std::string& path, std::error_code& error) {
    error.clear();
    std::string folder = path;
    while (folder.size() > windows::rootLength(folder) && windows::isSeparator(folder.back()))
        folder.pop_back(); // a trailing separator
    std::vector<std::string> missing;
    std::string at = folder;
    for (; at.size() > windows::rootLength(at) && !fileExists(at); at = parentFolder(at))
        missing.push_back(at);
    const DWORD existing = ::GetFileAttributesW(widePath(at).c_str());
    if (!missing.empty() && existing != INVALID_FILE_ATTRIBUTES &&
        !(existing & FILE_ATTRIBUTE_DIRECTORY)) {
        error.assign(ENOTDIR, std::generic_category()); // a file where a folder should be
        return false;
    }
    for (auto next = missing.rbegin(); next != missing.rend(); ++next)
        if (!::CreateDirectoryW(widePath(*next).c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS) {
            error.assign(windows::lastErrorNumber(), std::generic_category());
            return false;
        }
    const DWORD attributes = ::GetFileAttributesW(widePath(folder).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    error.assign(attributes == INVALID_FILE_ATTRIBUTES ? ENOENT : ENOTDIR, std::generic_category());
    return false;
}

void removeFile(const std::string& path) {
    if (!::DeleteFileW(widePath(path).c_str()))
        throw FileError("Cannot remove", path, windows::lastErrorNumber());
}

} // namespace korvane
