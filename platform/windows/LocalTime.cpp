#include "platform/Clock.h"

#include <windows.h>

namespace korvane {
namespace {

using FileTimeSteps = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
constexpr std::int64_t kFileTimeOf1970 = 116444736000000000;

FILETIME fileTimeOf(std::int64_t steps) {
    return {static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
}

std::int64_t stepsOf(const FILETIME& time) {
    return static_cast<std::int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

} // namespace

LocalTime toLocalTime(TimePoint moment) {
    const auto since1970 = std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch());
    const FILETIME universal =
        fileTimeOf(std::chrono::duration_cast<FileTimeSteps>(since1970).count() + kFileTimeOf1970);
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    ::FileTimeToSystemTime(&universal, &utc);
    // The rules of summer time that held in that year, not only today's.
    ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    return {local.wYear,
            local.wMonth,
            local.wDay,
            local.wHour,
            local.wMinute,
            local.wSecond,
            local.wDayOfWeek == 0 ? 7 : local.wDayOfWeek};
}

TimePoint fromLocalTime(const LocalTime& local) {
    // Fields out of their range carry over, as mktime lets them.
    const std::chrono::year_month month =
        std::chrono::year(local.year) / std::chrono::January + std::chrono::months(local.month - 1);
    const auto days = std::chrono::sys_days(month / 1) + std::chrono::days(local.day - 1);
    const auto wall = days + std::chrono::hours(local.hour) + std::chrono::minutes(local.minute) +
                      std::chrono::seconds(local.second);
    const FILETIME wallTime =
        fileTimeOf(std::chrono::duration_cast<FileTimeSteps>(wall.time_since_epoch()).count() +
                   kFileTimeOf1970);
    SYSTEMTIME localParts{};
    SYSTEMTIME utc{};
    ::FileTimeToSystemTime(&wallTime, &localParts);
    ::TzSpecificLocalTimeToSystemTime(nullptr, &localParts, &utc);
    FILETIME universal{};
    ::SystemTimeToFileTime(&utc, &universal);
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        FileTimeSteps(stepsOf(universal) - kFileTimeOf1970)));
}

} // namespace korvane
