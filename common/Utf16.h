#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Texts cross the ODBC interface as UTF-16, so no driver or locale setting decides how their
// bytes are read. A byte that does not belong to a UTF-8 sequence, and a lone surrogate, become
// U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

} // namespace korvane
