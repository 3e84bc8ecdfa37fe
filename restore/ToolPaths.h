#pragma once

#include "platform/Clock.h"

#include <string>

namespace korvane {

// Paths the restore tool composes, with the native separator.

// backup.ini in the program's folder.
std::string settingsPathIn(const std::string& programFolder);
// The folder part of a path: everything up to and including its last separator (or, on Windows,
// its drive colon); empty for a bare name.
std::string folderPart(const std::string& path);
// The folder with a separator at its end.
std::string folderWithSeparator(const std::string& folder);
// The archive beside a backup file: its folder, its name without the last extension, the time
// stamp of moment and ".zip". BAZA.BAK at 14:30:05 on 15 January 2006 gives
// BAZA_20060115_143005.zip.
std::string archivePathFor(const std::string& backupFile, const LocalTime& moment);

} // namespace korvane
