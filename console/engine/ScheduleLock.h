#pragma once

#include "platform/FileLock.h"

#include <optional>
#include <string>

namespace korvane {

// The console and the service must not both run the schedule of one backup.ini, or each planned
// backup would run twice at the same second under the same names. The first to start holds a
// lock on backup.ini.lock beside the file until it ends; folders that share one backup.ini
// through a link share the lock beside the file the link leads to.
std::string scheduleLockPath(const std::string& settingsPath);

// The lock, taken for program, whose name and process the lock file then tells; none when
// another program holds it. Throws FileError when the lock file can neither be opened nor made.
std::optional<FileLock> lockSchedule(const std::string& settingsPath, const std::string& program);

// What a program that found the lock held says before it ends: who holds it, when the lock file
// tells.
std::string scheduleTakenMessage(const std::string& settingsPath);

} // namespace korvane
