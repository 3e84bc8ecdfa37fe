#pragma once

#include <string>

namespace korvane {

// The exit check of the plan editor's hour and minute boxes: a number above highest becomes "00",
// a single digit gets its leading zero, any other number stays as typed. Text that is no whole
// number throws std::runtime_error with the message the window shows.
std::string checkedTimeText(const std::string& text, int highest);

} // namespace korvane
