#include "platform/Paths.h"

namespace korvane {

std::string pathIn(const std::string& folder, const std::string& name) {
    if (!folder.empty() && isPathSeparator(folder.back()))
        return folder + name;
    return folder + nativeSeparator() + name;
}

std::optional<FileNameFault> fileNameFault(std::string_view name) {
    using Kind = FileNameFault::Kind;
    if (name == "." || name == "..")
        return FileNameFault{Kind::DotName};
    for (const char c : name) {
        if (c == '\0')
            return FileNameFault{Kind::Nul};
        if (c == '\r' || c == '\n')
            return FileNameFault{Kind::LineBreak};
        if (isPathSeparator(c))
            return FileNameFault{Kind::Separator, c};
    }
    return systemFileNameFault(name);
}

} // namespace korvane
