#pragma once

#include <string>
#include <vector>

namespace korvane {

// An ordered list of texts, such as the lines of a file or the names of a listing.
using StringList = std::vector<std::string>;

} // namespace korvane
