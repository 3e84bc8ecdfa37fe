#pragma once

#include <string>
#include <system_error>

namespace korvane {

// Folders the programs make for backups and for the SQL Server to write in: a database's backup
// folder and its network folder, a restore's data folder. The server writes there as its own
// account (mssql on Linux), which shares the parent folder's group with the operator, so such a
// folder must let that group write whatever the program's umask; a backup holds every row of its
// database, so nobody else may look in.

// The permission bits of a new server folder: the owner and the group only, with the set-group-ID
// bit so that what the server writes keeps the group too.
unsigned serverFolderMode();

// The permission bits of a backup file the programs make or take over from the server: read and
// write for the owner, read for the group.
unsigned backupFileMode();

// Gives the server's backup file backupFileMode where this program may: a file the server's own
// account owns, or one on a file system without modes, keeps the mode it has.
void restrictBackupFile(const std::string& path);

// Makes path and every missing folder above it, each with serverFolderMode and its parent's
// group. False with the system's reason in error when a folder cannot be made; a group or mode
// the system refuses (a CIFS mount) is left as it came.
bool createServerFolders(const std::string& path, std::error_code& error);

} // namespace korvane
