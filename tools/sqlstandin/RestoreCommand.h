#pragma once

#include "tools/sqlstandin/Execution.h"

namespace korvane::sqlstandin {

// RESTORE FILELISTONLY: the files a backup holds, with the release's column set.
Outcome runFileList(const RestoreStatement& restore, Execution& execution);

// RESTORE DATABASE: creates or replaces the database and writes its files at the MOVE paths (the
// paths the backup recorded for files without a MOVE). Nothing is replaced until every file is
// written whole.
Outcome runRestore(const RestoreStatement& restore, Execution& execution);

} // namespace korvane::sqlstandin
