#pragma once

#include "common/Settings.h"
#include "console/engine/Plans.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The line after which the plan lines stand.
inline constexpr std::string_view kPlanAreaMarker = "[BAZE]";

// The position of the first line after the first line that is exactly "[BAZE]"; none without it.
std::optional<std::size_t> findPlanAreaStart(const Settings& settings);

// The plan area's start, after a "[BAZE]" line appended when the settings have none (the restore
// tool's default file): plans saved later go after it and are read back at the next start.
std::size_t openPlanArea(Settings& settings);

// One record for every line from planAreaStart to the end, placeholders included; names and times
// are the lines' text (see decodeSettingText).
Plans plansFromSettings(const Settings& settings, std::size_t planAreaStart);

// Removes every line whose text begins with prefix (letter case counting); the others keep their
// order.
void RemoveItemsFromStringList(StringList& list, std::string_view prefix);
// Removes every line that holds an empty plan's flags and time.
void RemoveBlanksFromStringList(StringList& list);

// Stores one plan: its old lines leave Settings, its new line goes last (an empty plan's line
// leaves again at once; a line that reads as an old one keeps the old bytes), the file is written,
// and then the record replaces the plan's old record in Plans or is appended. beforeReplace runs
// after the file is written and before an old record is replaced, so it still sees that record. A
// failed write throws FileError with Settings already changed and Plans as it was.
void SavePlan(Settings& settings, const std::string& settingsPath, Plans& plans,
              const TpDataBase& plan, const std::function<void()>& beforeReplace);

} // namespace korvane
