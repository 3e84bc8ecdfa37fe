#pragma once

#include <string>

namespace korvane {

// The folder that holds the running program's file, without a trailing separator.
std::string programFolder();

} // namespace korvane
