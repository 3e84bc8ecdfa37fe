#include "tools/sqlstandin/DatabaseStates.h"

#include "platform/FileIO.h"
#include "tools/sqlstandin/Fields.h"
#include "tools/sqlstandin/Lexer.h"
#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/SqlError.h"
#include "tools/sqlstandin/Text.h"

#include <iostream>

namespace korvane::sqlstandin {
namespace {

void applyLine(const StateLine& line, Availability& availability) {
    if (line.state)
        availability.state = *line.state;
    if (line.readOnly)
        availability.readOnly = *line.readOnly;
    if (!line.snapshotOf.empty()) {
        availability.snapshotOf = line.snapshotOf;
        availability.readOnly = true;
    }
}

Availability availabilityOf(std::string_view database, const std::vector<StateLine>& lines) {
    Availability availability;
    for (const StateLine& line : lines)
        if (sameName(line.database, database))
            applyLine(line, availability);
    return availability;
}

} // namespace

void requireOnline(const Database& database) {
    if (database.availability.state != DatabaseState::Online)
        throw SqlError(messages::cannotOpenDatabase(database.name, database.availability.state));
}

std::optional<StateLine> parseStateLine(std::string_view text, std::string& problem) {
    std::vector<Token> tokens;
    try {
        tokens = tokenize(text);
    } catch (const SqlError& error) {
        problem = error.what();
        return std::nullopt;
    }
    // The lexer ends every list with an End token.
    if (tokens.size() < 3 || !tokens[0].isName()) {
        problem = "a line is a database's name and what it is";
        return std::nullopt;
    }
    StateLine line{tokens[0].text, std::nullopt, std::nullopt, {}};
    const Token& what = tokens[1];
    if (what.isKeyword("SNAPSHOT") && tokens.size() == 5 && tokens[2].isKeyword("OF") &&
        tokens[3].isName()) {
        line.snapshotOf = tokens[3].text;
        return line;
    }
    if (tokens.size() == 3 && what.kind == TokenKind::Word) {
        if (what.isKeyword("READ_ONLY") || what.isKeyword("READ_WRITE")) {
            line.readOnly = what.isKeyword("READ_ONLY");
            return line;
        }
        if ((line.state = parseDatabaseState(what.text)))
            return line;
    }
    problem = "expected ONLINE, RESTORING, RECOVERING, SUSPECT, OFFLINE, READ_ONLY, READ_WRITE or "
              "SNAPSHOT OF a database after the name";
    return std::nullopt;
}

std::vector<StateLine> DatabaseStates::readLines() {
    std::lock_guard lock(m_mutex);
    std::vector<StateLine> lines;
    if (!fileExists(m_path))
        return lines;
    const std::string text = readWholeFile(m_path);
    std::string problems;
    for (std::string_view line : splitLines(text)) {
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#')
            continue;
        std::string problem;
        if (const auto parsed = parseStateLine(line, problem))
            lines.push_back(*parsed);
        else
            problems +=
                "sqlstandin: states line ignored: " + std::string(line) + ": " + problem + "\n";
    }
    // Each bad line is reported once, not at every reading.
    if (!problems.empty() && problems != m_lastReported)
        std::cerr << problems << std::flush;
    m_lastReported = problems;
    return lines;
}

Availability DatabaseStates::of(std::string_view database) {
    return availabilityOf(database, readLines());
}

void DatabaseStates::apply(std::vector<Database>& databases) {
    const std::vector<StateLine> lines = readLines();
    for (Database& database : databases)
        database.availability = availabilityOf(database.name, lines);
}

} // namespace korvane::sqlstandin
