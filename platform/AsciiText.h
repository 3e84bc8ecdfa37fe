#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Letter case and blanks of the ASCII range only, the same in every locale.

char asciiUpper(char c);
std::string asciiUpperCase(std::string_view text);
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);
// Without the spaces and tabs at both ends.
std::string_view trimBlanks(std::string_view text);

} // namespace korvane
