#pragma once

#include <string>
#include <vector>

namespace korvane::testing {

using HistoryLine = std::vector<std::string>; // its tab-separated fields
using HistoryLines = std::vector<HistoryLine>;

// The lines of a history file, each split into its fields; none when there is no file. A last
// line without its CR LF reads as the single field "<no line end>".
HistoryLines readHistory(const std::string& path);

} // namespace korvane::testing
