#include "common/BackupCommands.h"

#include "common/SqlText.h"

namespace korvane {

std::string ShrinkDatabaseCommand(const std::string& dbName) {
    return "DBCC SHRINKDATABASE (" + QuoteSqlIdentifier(dbName) + ", 10)";
}

std::string BackupDatabaseCommand(const std::string& dbName, const std::string& backupFile) {
    return "BACKUP DATABASE " + QuoteSqlIdentifier(dbName) +
           " TO DISK = " + QuoteSqlString(backupFile) +
           " WITH INIT, NOUNLOAD, NAME = " + QuoteSqlString(dbName + " backup") +
           ", NOSKIP, STATS = 10, NOFORMAT";
}

} // namespace korvane
