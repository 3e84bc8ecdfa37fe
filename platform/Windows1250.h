#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Windows-1250, the ANSI code page of Central European Windows (Romanian among them).

// The text of the bytes, in UTF-8. Every byte has a character: the five bytes the code page leaves
// unassigned become the C1 controls of the same number, as Windows itself reads them, so that
// nothing is lost on the way back.
std::string windows1250ToUtf8(std::string_view bytes);

// The bytes of a UTF-8 text; nothing when the text is not valid UTF-8 or holds a character the
// code page has no byte for.
std::optional<std::string> utf8ToWindows1250(std::string_view text);

} // namespace korvane
