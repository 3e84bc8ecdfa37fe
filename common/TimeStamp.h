#pragma once

#include "platform/Clock.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// "_yyyymmdd_hhnnss" of a local time, hour 00 to 23, the same in every locale. It names backup
// files and archives.
std::string formatTimeStamp(const LocalTime& moment);
// The local time a text of exactly that form names, when it is a real date and time of day; the
// weekday is not set.
std::optional<LocalTime> parseTimeStamp(std::string_view text);

} // namespace korvane
