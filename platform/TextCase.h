#pragma once

#include <string>
#include <string_view>

namespace korvane {

// UTF-8 text in one letter case, for comparing names without regard to case. Bytes that are not
// valid UTF-8 are kept as they are.
std::string foldCase(std::string_view utf8);

} // namespace korvane
