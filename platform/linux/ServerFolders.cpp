#include "platform/ServerFolders.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvane {
namespace {

namespace fs = std::filesystem;

bool makeFolder(const fs::path& folder, std::error_code& error) {
    const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
    struct stat parentStatus {};
    if (::stat(parent.c_str(), &parentStatus) != 0) {
        error.assign(errno, std::system_category());
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0) {
        error.assign(errno, std::system_category());
        // Another process may have made it meanwhile.
        return errno == EEXIST && fs::is_directory(folder);
    }
    // The group first: a change of group may clear the set-group-ID bit.
    [[maybe_unused]] const int grouped =
        ::chown(folder.c_str(), static_cast<uid_t>(-1), parentStatus.st_gid);
    [[maybe_unused]] const int moded = ::chmod(folder.c_str(), serverFolderMode());
    return true;
}

} // namespace

void restrictBackupFile(const std::string& path) {
    [[maybe_unused]] const int moded = ::chmod(path.c_str(), backupFileMode());
}

bool createServerFolders(const std::string& path, std::error_code& error) {
    error.clear();
    fs::path folder = fs::path(path).lexically_normal();
    if (!folder.has_filename() && folder.has_parent_path())
        folder = folder.parent_path(); // a trailing separator
    std::vector<fs::path> missing;
    std::error_code ignored;
    for (fs::path at = folder; !at.empty() && !fs::exists(at, ignored); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path())
            break;
    }
    for (auto next = missing.rbegin(); next != missing.rend(); ++next)
        if (!makeFolder(*next, error))
            return false;
    error.clear();
    if (fs::is_directory(folder, ignored))
        return true;
    error.assign(folder.empty() ? ENOENT : ENOTDIR, std::system_category());
    return false;
}

} // namespace korvane
