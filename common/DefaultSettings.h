#pragma once

#include "common/Settings.h"
#include "platform/Paths.h"

namespace korvane {

// The nineteen lines the console writes when backup.ini is missing; its plan area is empty.
Settings ConsoleDefaultSettings(PathStyle style = nativePathStyle());
// The six lines the restore tool writes when backup.ini is missing; no "[BAZE]" line.
Settings RestoreDefaultSettings(PathStyle style = nativePathStyle());

} // namespace korvane
