#pragma once

#include "common/Settings.h"
#include "platform/Paths.h"

namespace korvane {

// The nineteen lines the console writes when backup.ini is missing; its plan area is empty.
Settings consoleDefaultSettings(PathStyle style = nativePathStyle());
// The six lines the restore tool writes when backup.ini is missing; no "[BAZE]" line.
Settings restoreDefaultSettings(PathStyle style = nativePathStyle());

} // namespace korvane
