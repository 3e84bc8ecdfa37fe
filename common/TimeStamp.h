#pragma once

#include "platform/Clock.h"

#include <string>

namespace korvane {

// "_yyyymmdd_hhnnss" of a local time, hour 00 to 23, the same in every locale. It names backup
// files and archives.
std::string FormatTimeStamp(const LocalTime& moment);

} // namespace korvane
