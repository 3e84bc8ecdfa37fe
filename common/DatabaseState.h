#pragma once

#include "common/SqlConnection.h"

#include <optional>
#include <string>

namespace korvane {

// How a database stands on its server, as far as backing it up goes.
struct DatabaseState {
    // Online and a database of its own: not offline, restoring, recovering or suspect, and not a
    // snapshot, which no server backs up.
    bool online = true;
    bool readOnly = false; // no shrink can change it
};

// What the server says of the database now: its status and updateability as DATABASEPROPERTYEX
// gives them on every release, and whether it is a snapshot, which only sys.databases (SQL
// Server 2005 and later) tells; SQL Server 2000, without the sys schema, has no snapshots and is
// asked through sysdatabases. Nothing when the server has no database of that name, or gives no
// status for it. Throws SqlError as a query does.
std::optional<DatabaseState> readDatabaseState(SqlConnection& connection,
                                               const std::string& dbName);

} // namespace korvane
