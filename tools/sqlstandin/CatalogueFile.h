#pragma once

#include "tools/sqlstandin/Database.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvane::sqlstandin {

// The catalogue as the state folder keeps it: a "database" line per database, each followed by
// a "file" line per file. Tests read it through the same functions.
std::string formatCatalogue(const std::vector<Database>& databases);
// Throws std::runtime_error naming the line that cannot be read.
std::vector<Database> parseCatalogue(std::string_view text);

} // namespace korvane::sqlstandin
