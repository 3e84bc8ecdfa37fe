#include "platform/FileIO.h"

#include "platform/FileError.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

// Copies the next block of input to output; the bytes copied, 0 at the end of input.
std::size_t copyBlock(int input, const std::string& source, TempFile& output, bool& kernelCopy) {
    constexpr std::size_t kBlock = 8 << 20;
    while (kernelCopy) {
        const ssize_t copied =
            ::copy_file_range(input, nullptr, output.descriptor(), nullptr, kBlock, 0);
        if (copied >= 0)
            return static_cast<std::size_t>(copied);
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
            throw FileError("Cannot copy", source, errno);
        kernelCopy = false; // these two file systems cannot: read and write instead
    }
    std::string block(1 << 20, '\0');
    ssize_t count;
    do
        count = ::read(input, block.data(), block.size());
    while (count < 0 && errno == EINTR);
    if (count < 0)
        throw FileError("Cannot read", source, errno);
    output.write(std::string_view(block.data(), static_cast<std::size_t>(count)));
    return static_cast<std::size_t>(count);
}

} // namespace

bool fileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

std::string linkTarget(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target.string();
}

std::string readWholeFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw FileError("Cannot open", path, errno);
    std::string content;
    char block[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, block, sizeof block);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int reason = errno;
            ::close(descriptor);
            throw FileError("Cannot read", path, reason);
        }
        if (count == 0)
            break;
        content.append(block, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return content;
}

bool copyFileWithoutOverwrite(const std::string& source, const std::string& target,
                              NewFilePermissions permissions,
                              const std::function<void()>& betweenBlocks) {
    if (fileExists(target))
        return false; // no need to copy what cannot be placed
    const int input = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        throw FileError("Cannot open", source, errno);
    try {
        TempFile copy(parentFolder(target), kTempFilePrefix, permissions);
        bool kernelCopy = true;
        do {
            if (betweenBlocks)
                betweenBlocks();
        } while (copyBlock(input, source, copy, kernelCopy) > 0);
        ::close(input);
        return copy.commitAsNew(target);
    } catch (...) {
        ::close(input);
        throw;
    }
}

void removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0)
        throw FileError("Cannot remove", path, errno);
}

std::vector<FolderEntry> folderEntries(const std::string& folder) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr)
        throw FileError("Cannot list the folder", folder, errno);
    std::vector<FolderEntry> entries;
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The entry itself: a link to a file is no file of this folder.
        struct stat status {};
        const bool regular =
            ::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode);
        entries.push_back({name, regular});
        errno = 0;
    }
    const int error = errno;
    ::closedir(listing);
    if (error != 0)
        throw FileError("Cannot list the folder", folder, error);
    return entries;
}

std::string parentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool createFolders(const std::string& path, std::error_code& error) {
    std::filesystem::create_directories(path, error);
    return !error;
}

} // namespace korvane
