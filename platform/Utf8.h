#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The code point whose UTF-8 sequence starts at text[position], moving position past it; nothing
// (and position one byte on) for a byte that does not start a valid sequence: a stray or missing
// continuation byte, an overlong form, a surrogate or a value beyond U+10FFFF.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position);
void appendUtf8(std::string& out, char32_t point);
bool isValidUtf8(std::string_view text);

} // namespace korvane
