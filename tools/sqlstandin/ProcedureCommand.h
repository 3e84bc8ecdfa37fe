#pragma once

#include "tools/sqlstandin/Execution.h"

namespace korvane::sqlstandin {

// EXEC of a system procedure: sp_dboption, which releases after 2005 no longer have.
Outcome runProcedure(const ExecuteStatement& execute, Execution& execution);

} // namespace korvane::sqlstandin
