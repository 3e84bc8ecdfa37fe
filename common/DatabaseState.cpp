#include "common/DatabaseState.h"

#include "common/SqlError.h"

namespace korvane {
namespace {

// The server's answer for a table it does not have: sys.databases on SQL Server 2000.
constexpr long kInvalidObjectName = 208;

const char* const kStateColumns =
    "cast(DATABASEPROPERTYEX(name, 'Status') as nvarchar(128)) as Status, "
    "cast(DATABASEPROPERTYEX(name, 'Updateability') as nvarchar(128)) as Updateability";

std::optional<DatabaseState> stateOf(const SqlRows& rows, bool knowsSnapshots) {
    if (rows.empty() || rows.front().isNull("Status"))
        return std::nullopt;
    const SqlRow& row = rows.front();
    const bool snapshot = knowsSnapshots && !row.isNull("source_database_id");
    return DatabaseState{row.field("Status") == "ONLINE" && !snapshot,
                         row.field("Updateability") == "READ_ONLY"};
}

} // namespace

std::optional<DatabaseState> readDatabaseState(SqlConnection& connection,
                                               const std::string& dbName) {
    const std::string columns = std::string("select ") + kStateColumns;
    std::optional<DatabaseState> state;
    runOrOnRefusal(
        kInvalidObjectName,
        [&] {
            state = stateOf(connection.OpenQuery(columns + ", source_database_id from "
                                                           "sys.databases where name = ?",
                                                 {dbName}),
                            true);
        },
        [&] {
            state = stateOf(
                connection.OpenQuery(columns + " from sysdatabases where name = ?", {dbName}),
                false);
        });
    return state;
}

} // namespace korvane
