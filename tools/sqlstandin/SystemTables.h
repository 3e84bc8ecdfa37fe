#pragma once

#include "tools/sqlstandin/Catalogue.h"
#include "tools/sqlstandin/ResultSet.h"
#include "tools/sqlstandin/ServerVersion.h"

#include <optional>
#include <string_view>

namespace korvane::sqlstandin {

// The table a SELECT names, with every row, when the release has it: sysdatabases (also as
// sys.sysdatabases from 2005 on) and, from 2005 on, sys.databases. name is the table's name with
// its schema when that is "sys".
std::optional<ResultSet> systemTable(std::string_view name, const Catalogue& catalogue,
                                     Release release);

// What DATABASEPROPERTYEX(database, property) answers: Status, Updateability or Recovery as
// text; NULL for a database the server does not have or a property it does not know.
Value databaseProperty(std::string_view database, std::string_view property,
                       const Catalogue& catalogue);

} // namespace korvane::sqlstandin
