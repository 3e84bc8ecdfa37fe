#include "common/BackupCommands.h"

#include "common/SqlText.h"

namespace korvane {

std::string shrinkDatabaseCommand(const std::string& dbName) {
    return "DBCC SHRINKDATABASE (" + quoteSqlIdentifier(dbName) + ", 10)";
}

std::string backupDatabaseCommand(const std::string& dbName, const std::string& backupFile) {
    return "BACKUP DATABASE " + quoteSqlIdentifier(dbName) +
           " TO DISK = " + quoteSqlString(backupFile) +
           " WITH INIT, NOUNLOAD, NAME = " + quoteSqlString(dbName + " backup") +
           ", NOSKIP, STATS = 10, NOFORMAT";
}

} // namespace korvane
