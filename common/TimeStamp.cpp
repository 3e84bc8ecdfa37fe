#include "common/TimeStamp.h"

#include <cstdio>

namespace korvane {

std::string FormatTimeStamp(const LocalTime& moment) {
    // printf's integer conversions never consult the locale.
    char text[40];
    std::snprintf(text, sizeof text, "_%04d%02d%02d_%02d%02d%02d", moment.year, moment.month,
                  moment.day, moment.hour, moment.minute, moment.second);
    return text;
}

} // namespace korvane
