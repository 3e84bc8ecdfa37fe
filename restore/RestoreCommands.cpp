#include "restore/RestoreCommands.h"

#include "common/SqlText.h"

namespace korvane {
namespace {

std::string fileSpec(const std::string& logicalName, const std::string& path,
                     std::optional<int> sizeMegabytes) {
    const std::string size =
        sizeMegabytes ? ", SIZE = " + std::to_string(*sizeMegabytes) : std::string();
    return "(NAME = " + quoteSqlIdentifier(logicalName) + ", FILENAME = " + quoteSqlString(path) +
           size + ", FILEGROWTH = 10%)";
}

std::string move(const std::string& logicalName, const std::string& path) {
    return "MOVE " + quoteSqlString(logicalName) + " TO " + quoteSqlString(path);
}

} // namespace

std::string databaseExistsQuery() {
    return "select name from sysdatabases where name = ?";
}

std::string createDatabaseCommand(const std::string& dbName, const DatabaseFiles& files,
                                  std::optional<int> dataSizeMegabytes) {
    const std::optional<int> logSizeMegabytes =
        dataSizeMegabytes ? std::optional<int>(1) : std::nullopt;
    return "CREATE DATABASE " + quoteSqlIdentifier(dbName) + " ON PRIMARY " +
           fileSpec(dbName + "_DATA", files.dataFile, dataSizeMegabytes) + " LOG ON " +
           fileSpec(dbName + "_LOG", files.logFile, logSizeMegabytes);
}

std::string fileListCommand(const std::string& backupFile) {
    return "RESTORE FILELISTONLY FROM DISK = " + quoteSqlString(backupFile);
}

std::string restoreDatabaseCommand(const std::string& dbName, const std::string& backupFile,
                                   const DatabaseFiles& files) {
    return "RESTORE DATABASE " + quoteSqlIdentifier(dbName) +
           " FROM DISK = " + quoteSqlString(backupFile) + " WITH RECOVERY, REPLACE, " +
           move(files.dataLogicalName, files.dataFile) + ", " +
           move(files.logLogicalName, files.logFile);
}

std::string truncateLogOnCheckpointCommand(const std::string& dbName) {
    return "EXEC sp_dboption " + quoteSqlString(dbName) + ", " +
           quoteSqlString("trunc. log on chkpt.") + ", " + quoteSqlString("TRUE");
}

std::string simpleRecoveryCommand(const std::string& dbName) {
    return "ALTER DATABASE " + quoteSqlIdentifier(dbName) + " SET RECOVERY SIMPLE";
}

std::string dropDatabaseCommand(const std::string& dbName) {
    return "DROP DATABASE " + quoteSqlIdentifier(dbName);
}

} // namespace korvane
