#include "platform/DosDateTime.h"

#include <algorithm>

namespace korvane {

std::uint32_t dosDateTime(TimePoint moment) {
    const LocalTime local = toLocalTime(moment);
    if (local.year < 1980)
        return (1u << 5 | 1u) << 16; // 1 January 1980, midnight
    if (local.year > 2107)
        return (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
    const auto date =
        static_cast<std::uint32_t>((local.year - 1980) << 9 | local.month << 5 | local.day);
    const auto time = static_cast<std::uint32_t>(local.hour << 11 | local.minute << 5 |
                                                 (std::min(local.second, 59) / 2));
    return date << 16 | time;
}

} // namespace korvane
