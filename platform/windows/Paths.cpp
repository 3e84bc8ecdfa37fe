#include "platform/Paths.h"

#include "platform/AsciiText.h"
#include "platform/windows/WindowsCalls.h"

#include <array>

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

namespace {

// Names that open a device whatever folder they stand in, also before an extension ("NUL.txt").
bool isDeviceName(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view device : kDevices)
        if (equalIgnoringAsciiCase(stem, device))
            return true;
    return stem.size() == 4 &&
           (equalIgnoringAsciiCase(stem.substr(0, 3), "COM") ||
            equalIgnoringAsciiCase(stem.substr(0, 3), "LPT")) &&
           stem[3] >= '0' && stem[3] <= '9';
}

} // namespace

std::optional<FileNameFault> systemFileNameFault(std::string_view name) {
    using Kind = FileNameFault::Kind;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
            return FileNameFault{Kind::Character, c};
    if (isDeviceName(name))
        return FileNameFault{Kind::ReservedName};
    if (!name.empty() && (name.back() == '.' || name.back() == ' '))
        return FileNameFault{Kind::Ending};
    return std::nullopt;
}

} // namespace korvane
