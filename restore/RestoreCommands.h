#pragma once

#include <optional>
#include <string>

namespace korvane {

// The commands of the restore tool beyond the backup's two. Every name goes in as one identifier
// and every path or other text as one string, whatever it holds.

// The rows of sysdatabases named as its one parameter.
std::string databaseExistsQuery();

// Where a restored database's two files go, and the names the backup knows them by.
struct DatabaseFiles {
    std::string dataLogicalName;
    std::string dataFile;
    std::string logLogicalName;
    std::string logFile;
};

// A new database with one data file (logical name dbName + "_DATA", dataSizeMegabytes) and one
// log file (dbName + "_LOG", 1 MB), both growing by 10%. Without a data size neither file has a
// SIZE clause: both get the server's own minimum, the size of its model database.
std::string createDatabaseCommand(const std::string& dbName, const DatabaseFiles& files,
                                  std::optional<int> dataSizeMegabytes);
std::string fileListCommand(const std::string& backupFile);
// Restores over any database of that name, moving the data file, then the log file, into place.
std::string restoreDatabaseCommand(const std::string& dbName, const std::string& backupFile,
                                   const DatabaseFiles& files);
// "trunc. log on chkpt." through sp_dboption, as SQL Server 2000 and 2005 know it.
std::string truncateLogOnCheckpointCommand(const std::string& dbName);
// The same behaviour where sp_dboption is gone (SQL Server 2012 and later).
std::string simpleRecoveryCommand(const std::string& dbName);
std::string dropDatabaseCommand(const std::string& dbName);

} // namespace korvane
