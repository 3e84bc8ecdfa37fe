#pragma once

#include "common/Settings.h"
#include "console/engine/TpDataBase.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// The fields of a plan line: every "," is a boundary; a line ending with "," gives no last empty
// field and an empty line no field at all.
StringList splitPlanLineFields(std::string_view line);

// The record of one line of the plan area. A line without exactly eleven fields gives a placeholder
// named after its position in the file (counted from 0), with plan number 0.
TpDataBase ParsePlanLine(std::string_view line, std::size_t position);

// The record SavePlan keeps for a line it wrote: numbered and named as given, the flags and the
// time read back from fields 2 to 11 of the line (a missing field reads empty).
TpDataBase recordOfSavedPlanLine(std::string_view line, int planNo, std::string dbName);

// "N#NAME" then the seven day flags and the Daily flag as ",1" or ",0", then ",HOUR,MINUTE".
std::string FormatPlanLine(const TpDataBase& plan);

} // namespace korvane
