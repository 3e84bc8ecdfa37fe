#pragma once

#include <string>
#include <system_error>

namespace korvane {

// Folders the programs make for the SQL Server to write in: a database's backup folder, a
// restore's data folder. The server writes there as its own account (mssql on Linux), which
// shares the parent folder's group with the operator, so such a folder must let that group
// write whatever the program's umask.

// The permission bits of a new server folder inside a folder with parentMode: group-writable,
// with the parent's set-group-ID bit so that what the server writes keeps the group too.
unsigned serverFolderMode(unsigned parentMode);

// Makes path and every missing folder above it, each with serverFolderMode of its parent and the
// parent's group. False with the system's reason in error when a folder cannot be made; a group
// or mode the system refuses is left as it came.
bool createServerFolders(const std::string& path, std::error_code& error);

} // namespace korvane
