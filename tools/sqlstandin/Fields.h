#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane::sqlstandin {

// One line of tab-separated fields; tabs, line ends and backslashes inside a field are escaped,
// so any name or path survives the round trip.
std::string joinFields(const std::vector<std::string>& fields);
std::vector<std::string> splitFields(std::string_view line);

// The lines of a text, without their line ends; a last line without an end counts.
std::vector<std::string_view> splitLines(std::string_view text);

} // namespace korvane::sqlstandin
