#include "platform/Paths.h"

namespace korvane {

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
