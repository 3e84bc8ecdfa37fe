#include "tests/support/HistoryFile.h"

#include "tests/support/TemporaryFolder.h"

#include <filesystem>

namespace korvane::testing {
namespace {

HistoryLine fieldsOf(const std::string& line) {
    HistoryLine fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

} // namespace

HistoryLines readHistory(const std::string& path) {
    HistoryLines lines;
    if (!std::filesystem::exists(path))
        return lines;
    const std::string content = readBytes(path);
    for (std::size_t start = 0; start < content.size();) {
        const std::size_t end = content.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back({"<no line end>"});
            break;
        }
        lines.push_back(fieldsOf(content.substr(start, end - start)));
        start = end + 2;
    }
    return lines;
}

} // namespace korvane::testing
