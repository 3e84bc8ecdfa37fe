#pragma once

#include "platform/Clock.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The days PastreazaZile keeps a database's archives for. Nothing (keep every archive) unless
// the value is a whole number above 0.
std::optional<int> keepDaysFrom(std::string_view value);

// True when fileName is exactly dbName + "_yyyymmdd_hhnnss.zip", one of the database's own
// archives, and the time its name holds is more than keepDays days before now, counted by the
// calendar and the time of day.
bool isExpiredArchive(std::string_view fileName, std::string_view dbName, int keepDays,
                      const LocalTime& now);

struct RemovedArchives {
    std::vector<std::string> removed;  // paths
    std::vector<std::string> failures; // the system's texts
};

// Removes from folder every file that is an expired archive of dbName, except keptName, the
// archive just made. Folders, links and every other name stay. A removal that fails is reported,
// and the others go on.
RemovedArchives removeExpiredArchives(const std::string& folder, const std::string& dbName,
                                      int keepDays, const LocalTime& now,
                                      const std::string& keptName);

} // namespace korvane
