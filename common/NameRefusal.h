#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Names come from the server, where any login that may create databases chooses them, so a name
// can hold what a path or a line of backup.ini must not.

// Why the database's name cannot be the name of one folder or file on this system, in the
// programs' words ("contine \"/\""); none when it can. A name refused so is never made into a
// path.
std::optional<std::string> whyNotAFolderName(std::string_view dbName);

// Why the name cannot stand in a line of backup.ini (a line break or a NUL); none when it can.
std::optional<std::string> whyNotInASettingsLine(std::string_view dbName);

} // namespace korvane
