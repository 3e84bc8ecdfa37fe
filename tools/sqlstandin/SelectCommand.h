#pragma once

#include "tools/sqlstandin/Execution.h"

namespace korvane::sqlstandin {

// SELECT over a system table (sysdatabases): columns, literals, COUNT(*), a WHERE of equalities
// joined by AND, ORDER BY columns or positions. Without FROM: literals and @@ globals.
Outcome runSelect(const SelectStatement& select, Execution& execution);

} // namespace korvane::sqlstandin
