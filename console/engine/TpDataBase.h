#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvane {

// One backup plan: on which weekdays and at which time of day a database is backed up.
class TpDataBase {
public:
    std::string DbName;         // compared exactly, letter case counting
    std::int32_t PlanNo = 0;    // 1 to 5; 0 in a placeholder record
    std::array<bool, 7> Days{}; // Monday first
    bool Daily = false;         // the editor's "Zilnic" tick
    std::string Hour = "00";    // as written in the line
    std::string Minute = "00";  // as written in the line

    // All eight flags off and the time "00" "00": the plan does nothing.
    bool isEmpty() const;

    // Due on weekday (1 = Monday ... 7 = Sunday) at hour:minute. Hour and minute texts count as
    // whole numbers ("5" and "05" are the same minute); a text that is not a number in range is
    // never due. Daily is not consulted: the editor sets the seven days with it.
    bool isDueAt(int weekday, int hour, int minute) const;
};

} // namespace korvane
