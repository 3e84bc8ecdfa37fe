#include "common/TimeStamp.h"

#include <chrono>
#include <cstdio>

namespace korvane {
namespace {

// The number the digits at text[at], text[at + count) form; nothing when one is not a digit.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (const char c : text.substr(at, count)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::string formatTimeStamp(const LocalTime& moment) {
    // printf's integer conversions never consult the locale.
    char text[40];
    std::snprintf(text, sizeof text, "_%04d%02d%02d_%02d%02d%02d", moment.year, moment.month,
                  moment.day, moment.hour, moment.minute, moment.second);
    return text;
}

std::optional<LocalTime> parseTimeStamp(std::string_view text) {
    if (text.size() != 16 || text[0] != '_' || text[9] != '_')
        return std::nullopt;
    const auto year = digitsAt(text, 1, 4), month = digitsAt(text, 5, 2),
               day = digitsAt(text, 7, 2), hour = digitsAt(text, 10, 2),
               minute = digitsAt(text, 12, 2), second = digitsAt(text, 14, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{*year},
                                           std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return LocalTime{*year, *month, *day, *hour, *minute, *second};
}

} // namespace korvane
