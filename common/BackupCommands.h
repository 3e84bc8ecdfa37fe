#pragma once

#include <string>

namespace korvane {

// The two commands with which both programs back a database up: a shrink to 10 percent free
// space, then a full backup that overwrites the file. Names and paths go in as one identifier or
// one string whatever they hold.
std::string shrinkDatabaseCommand(const std::string& dbName);
std::string backupDatabaseCommand(const std::string& dbName, const std::string& backupFile);

} // namespace korvane
