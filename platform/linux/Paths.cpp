#include "platform/Paths.h"

namespace korvane {

PathStyle nativePathStyle() {
    return PathStyle::Posix;
}

char nativeSeparator() {
    return '/';
}

bool isPathSeparator(char c) {
    return c == '/';
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every other byte may stand in a name.
std::optional<FileNameFault> systemFileNameFault(std::string_view) {
    return std::nullopt;
}

} // namespace korvane
