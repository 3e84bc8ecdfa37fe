#include "platform/FileStatus.h"

#include "platform/FileIO.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace korvane {
namespace {

bool nameIsHidden(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

std::uint32_t attributesOf(const std::string& path, const struct stat& status) {
    std::uint32_t attributes = 0;
    if (S_ISDIR(status.st_mode))
        attributes |= kAttributeDirectory;
    else
        attributes |= kAttributeArchive;
    if ((status.st_mode & S_IWUSR) == 0)
        attributes |= kAttributeReadOnly;
    if (nameIsHidden(path))
        attributes |= kAttributeHidden;
    return attributes;
}

} // namespace

std::optional<FileStatus> fileStatus(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    const auto since = std::chrono::seconds(status.st_mtim.tv_sec) +
                       std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    return FileStatus{attributesOf(path, status), static_cast<std::uint64_t>(status.st_size),
                      TimePoint(std::chrono::duration_cast<TimePoint::duration>(since)),
                      static_cast<std::uint32_t>(status.st_mode)};
}

bool folderExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool regularFileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool volumeIsReadable(const std::string& path) {
    std::string folder = path;
    while (!folderExists(folder) && folder != "/" && folder != ".")
        folder = parentFolder(folder);
    struct statvfs volume {};
    return ::statvfs(folder.c_str(), &volume) == 0;
}

} // namespace korvane
