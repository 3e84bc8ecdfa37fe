#pragma once

#include <string>
#include <string_view>

namespace korvane::sqlstandin {

// The server keeps text as UTF-8; the wire carries UTF-16LE. Malformed input becomes U+FFFD.
std::string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::string_view utf16le);

// Names compare as the server's default collation does: without regard to the case of letters.
bool sameName(std::string_view a, std::string_view b);
// Negative, zero or positive, in the order of that collation; ties broken by the bytes.
int compareNames(std::string_view a, std::string_view b);

} // namespace korvane::sqlstandin
