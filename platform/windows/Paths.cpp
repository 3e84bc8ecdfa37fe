#include "platform/Paths.h"

#include "platform/windows/WindowsCalls.h"

namespace korvane {

PathStyle nativePathStyle() {
    return PathStyle::Windows;
}

char nativeSeparator() {
    return '\\';
}

bool isPathSeparator(char c) {
    return windows::isSeparator(c);
}

std::string fileNameOf(const std::string& path) {
    std::size_t start = windows::rootLength(path);
    for (std::size_t at = start; at < path.size(); ++at)
        if (windows::isSeparator(path[at]))
            start = at + 1;
    return path.substr(start);
}

} // namespace korvane
