#include "common/SqlText.h"

namespace korvane {

std::string encloseDoublingCloser(std::string_view text, std::string_view opening, char closing) {
    std::string quoted(opening);
    for (const char c : text) {
        quoted += c;
        if (c == closing)
            quoted += c;
    }
    quoted += closing;
    return quoted;
}

std::string quoteSqlIdentifier(std::string_view name) {
    return encloseDoublingCloser(name, "[", ']');
}

std::string quoteSqlString(std::string_view text) {
    return encloseDoublingCloser(text, "N'", '\'');
}

} // namespace korvane
