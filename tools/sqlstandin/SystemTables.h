#pragma once

#include "tools/sqlstandin/Catalogue.h"
#include "tools/sqlstandin/ResultSet.h"
#include "tools/sqlstandin/ServerVersion.h"

#include <optional>
#include <string_view>

namespace korvane::sqlstandin {

// The table a SELECT names, with every row, when the stand-in has it: sysdatabases.
std::optional<ResultSet> systemTable(std::string_view name, const Catalogue& catalogue,
                                     Release release);

} // namespace korvane::sqlstandin
