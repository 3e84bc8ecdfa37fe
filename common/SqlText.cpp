#include "common/SqlText.h"

namespace korvane {

std::string EncloseDoublingCloser(std::string_view text, std::string_view opening, char closing) {
    std::string quoted(opening);
    for (const char c : text) {
        quoted += c;
        if (c == closing)
            quoted += c;
    }
    quoted += closing;
    return quoted;
}

std::string QuoteSqlIdentifier(std::string_view name) {
    return EncloseDoublingCloser(name, "[", ']');
}

std::string QuoteSqlString(std::string_view text) {
    return EncloseDoublingCloser(text, "N'", '\'');
}

} // namespace korvane
