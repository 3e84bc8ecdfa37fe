#include "tools/sqlstandin/CatalogueFile.h"

#include "tools/sqlstandin/Fields.h"

#include <stdexcept>

namespace korvane::sqlstandin {
namespace {

std::int64_t wholeNumber(const std::string& text, std::size_t lineNumber) {
    try {
        std::size_t used = 0;
        const std::int64_t number = std::stoll(text, &used);
        if (used == text.size())
            return number;
    } catch (const std::exception&) {
    }
    throw std::runtime_error("catalogue line " + std::to_string(lineNumber) +
                             ": not a number: " + text);
}

} // namespace

std::string formatCatalogue(const std::vector<Database>& databases) {
    std::string text = "# sqlstandin catalogue: database id name recovery created; file type "
                       "logical path filegroup\n";
    for (const Database& database : databases) {
        text +=
            joinFields({"database", std::to_string(database.id), database.name,
                        recoveryModelName(database.recovery), std::to_string(database.created)});
        text += '\n';
        for (const DatabaseFile& file : database.files) {
            text += joinFields(
                {"file", std::string(1, file.type), file.logicalName, file.path, file.fileGroup});
            text += '\n';
        }
    }
    return text;
}

std::vector<Database> parseCatalogue(std::string_view text) {
    std::vector<Database> databases;
    std::size_t lineNumber = 0;
    for (std::string_view line : splitLines(text)) {
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string> fields = splitFields(line);
        const std::string where = "catalogue line " + std::to_string(lineNumber);
        if (fields[0] == "database" && fields.size() == 5) {
            const auto recovery = parseRecoveryModel(fields[3]);
            if (!recovery)
                throw std::runtime_error(where + ": unknown recovery model " + fields[3]);
            databases.push_back({static_cast<int>(wholeNumber(fields[1], lineNumber)),
                                 fields[2],
                                 *recovery,
                                 wholeNumber(fields[4], lineNumber),
                                 {},
                                 {}});
        } else if (fields[0] == "file" && fields.size() == 5 && !databases.empty() &&
                   (fields[1] == "D" || fields[1] == "L")) {
            databases.back().files.push_back({fields[1][0], fields[2], fields[3], fields[4]});
        } else {
            throw std::runtime_error(where + " cannot be read: " + std::string(line));
        }
    }
    return databases;
}

} // namespace korvane::sqlstandin
