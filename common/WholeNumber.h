#pragma once

#include <optional>
#include <string_view>

namespace korvane {

// A text that is a whole number: an optional sign and decimal digits, within 32 bits. Anything
// else, an empty text included, is not.
std::optional<int> parseWholeNumber(std::string_view text);

} // namespace korvane
