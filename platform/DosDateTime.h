#pragma once

#include "platform/Clock.h"

#include <cstdint>

namespace korvane {

// A moment in local time as MS-DOS packs it: date in the high 16 bits, time in the low 16, two
// seconds resolution. Moments outside 1980 to 2107 are held at the nearest end.
std::uint32_t dosDateTime(TimePoint moment);

} // namespace korvane
