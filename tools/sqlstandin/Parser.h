#pragma once

#include "tools/sqlstandin/Statements.h"

#include <string_view>
#include <vector>

namespace korvane::sqlstandin {

// Parses a whole batch before any of it runs, as the server does: a syntax error anywhere
// throws SqlError and nothing runs.
std::vector<ParsedStatement> parseBatch(std::string_view batch);

// The parameter names of an sp_executesql declaration ("@P1 nvarchar(128), @P2 int"), in order.
std::vector<std::string> parseParameterNames(std::string_view declaration);

} // namespace korvane::sqlstandin
