#pragma once

#include <string>

namespace korvane::sqlstandin {

// An operating system error as SQL Server words it, the Windows way: "3(The system cannot find
// the path specified.)". path tells a missing file from a missing folder.
std::string describeOsError(int errorNumber, const std::string& path);

} // namespace korvane::sqlstandin
