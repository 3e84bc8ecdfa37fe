#include "restore/ToolPaths.h"

#include "common/TimeStamp.h"
#include "platform/Paths.h"

namespace korvane {
namespace {

bool endsFolderPart(char c) {
    return isPathSeparator(c) || (nativePathStyle() == PathStyle::Windows && c == ':');
}

} // namespace

std::string settingsPathIn(const std::string& programFolder) {
    return programFolder + nativeSeparator() + "backup.ini";
}

std::string folderPart(const std::string& path) {
    for (std::size_t end = path.size(); end > 0; --end)
        if (endsFolderPart(path[end - 1]))
            return path.substr(0, end);
    return {};
}

std::string folderWithSeparator(const std::string& folder) {
    if (!folder.empty() && isPathSeparator(folder.back()))
        return folder;
    return folder + nativeSeparator();
}

std::string archivePathFor(const std::string& backupFile, const LocalTime& moment) {
    const std::string folder = folderPart(backupFile);
    std::string name = backupFile.substr(folder.size());
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return folder + name + formatTimeStamp(moment) + ".zip";
}

} // namespace korvane
