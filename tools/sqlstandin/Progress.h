#pragma once

#include "tools/sqlstandin/Execution.h"

#include <optional>

namespace korvane::sqlstandin {

// The progress of a BACKUP or RESTORE: "N percent processed." every STATS percent, each sent at
// once, and the fault switches that strike at a percent.
class Progress {
public:
    Progress(Execution& execution, std::optional<int> stats);

    // The work has reached this many of its total bytes: checks for an attention, reports the
    // percents passed and fires the switches set for them.
    void reached(std::uint64_t done, std::uint64_t total);

private:
    void passPercent(int percent);

    Execution& m_execution;
    std::optional<int> m_stats;
    int m_percent = 0;
};

} // namespace korvane::sqlstandin
