#pragma once

#include "tools/sqlstandin/Execution.h"

namespace korvane::sqlstandin {

// BACKUP DATABASE: the database's files, behind a header, into a new file at the device path;
// the old file there stays whole until the backup is complete.
Outcome runBackup(const BackupStatement& backup, Execution& execution);

} // namespace korvane::sqlstandin
