#include "console/engine/TpDataBase.h"

#include "common/WholeNumber.h"

#include <algorithm>

namespace korvane {
namespace {

bool holdsNumber(const std::string& text, int value, int highest) {
    const auto number = parseWholeNumber(text);
    return number && *number >= 0 && *number <= highest && *number == value;
}

} // namespace

bool TpDataBase::isEmpty() const {
    const bool anyDay = std::any_of(Days.begin(), Days.end(), [](bool day) { return day; });
    return !anyDay && !Daily && Hour == "00" && Minute == "00";
}

bool TpDataBase::isDueAt(int weekday, int hour, int minute) const {
    if (weekday < 1 || weekday > 7 || !Days[static_cast<std::size_t>(weekday - 1)])
        return false;
    return holdsNumber(Hour, hour, 23) && holdsNumber(Minute, minute, 59);
}

} // namespace korvane
