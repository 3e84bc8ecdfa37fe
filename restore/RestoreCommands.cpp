#include "restore/RestoreCommands.h"

#include "common/SqlText.h"

namespace korvane {
namespace {

std::string fileSpec(const std::string& logicalName, const std::string& path,
                     std::optional<int> sizeMegabytes) {
    const std::string size =
        sizeMegabytes ? ", SIZE = " + std::to_string(*sizeMegabytes) : std::string();
    return "(NAME = " + QuoteSqlIdentifier(logicalName) + ", FILENAME = " + QuoteSqlString(path) +
           size + ", FILEGROWTH = 10%)";
}

std::string move(const std::string& logicalName, const std::string& path) {
    return "MOVE " + QuoteSqlString(logicalName) + " TO " + QuoteSqlString(path);
}

} // namespace

std::string DatabaseExistsQuery() {
    return "select name from sysdatabases where name = ?";
}

std::string CreateDatabaseCommand(const std::string& dbName, const DatabaseFiles& files,
                                  std::optional<int> dataSizeMegabytes) {
    const std::optional<int> logSizeMegabytes =
        dataSizeMegabytes ? std::optional<int>(1) : std::nullopt;
    return "CREATE DATABASE " + QuoteSqlIdentifier(dbName) + " ON PRIMARY " +
           fileSpec(dbName + "_DATA", files.dataFile, dataSizeMegabytes) + " LOG ON " +
           fileSpec(dbName + "_LOG", files.logFile, logSizeMegabytes);
}

std::string FileListCommand(const std::string& backupFile) {
    return "RESTORE FILELISTONLY FROM DISK = " + QuoteSqlString(backupFile);
}

std::string RestoreDatabaseCommand(const std::string& dbName, const std::string& backupFile,
                                   const DatabaseFiles& files) {
    return "RESTORE DATABASE " + QuoteSqlIdentifier(dbName) +
           " FROM DISK = " + QuoteSqlString(backupFile) + " WITH RECOVERY, REPLACE, " +
           move(files.dataLogicalName, files.dataFile) + ", " +
           move(files.logLogicalName, files.logFile);
}

std::string TruncateLogOnCheckpointCommand(const std::string& dbName) {
    return "EXEC sp_dboption " + QuoteSqlString(dbName) + ", " +
           QuoteSqlString("trunc. log on chkpt.") + ", " + QuoteSqlString("TRUE");
}

std::string SimpleRecoveryCommand(const std::string& dbName) {
    return "ALTER DATABASE " + QuoteSqlIdentifier(dbName) + " SET RECOVERY SIMPLE";
}

std::string DropDatabaseCommand(const std::string& dbName) {
    return "DROP DATABASE " + QuoteSqlIdentifier(dbName);
}

} // namespace korvane
