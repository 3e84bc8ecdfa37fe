#include "tools/sqlstandin/OsError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace korvane::sqlstandin {
namespace {

std::string windowsError(int code, const char* text) {
    return std::to_string(code) + "(" + text + ")";
}

bool folderOfExists(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() || std::filesystem::is_directory(parent, ignored);
}

} // namespace

std::string describeOsError(int errorNumber, const std::string& path) {
    switch (errorNumber) {
    case ENOENT:
        if (folderOfExists(path))
            return windowsError(2, "The system cannot find the file specified.");
        return windowsError(3, "The system cannot find the path specified.");
    case ENOTDIR:
        return windowsError(3, "The system cannot find the path specified.");
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return windowsError(5, "Access is denied.");
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return windowsError(112, "There is not enough space on the disk.");
    case ENAMETOOLONG:
        return windowsError(206, "The filename or extension is too long.");
    case EEXIST:
        return windowsError(80, "The file exists.");
    default:
        return windowsError(errorNumber, std::strerror(errorNumber));
    }
}

} // namespace korvane::sqlstandin
