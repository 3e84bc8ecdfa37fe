#include "tools/sqlstandin/Text.h"

#include "platform/AsciiText.h"
#include "platform/Utf8.h"

#include <cstdint>

namespace korvane::sqlstandin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUnit(std::string& out, std::uint16_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

} // namespace

std::string utf8ToUtf16(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (std::size_t position = 0; position < utf8.size();) {
        const char32_t code = decodeUtf8(utf8, position).value_or(kReplacement);
        if (code < 0x10000) {
            appendUnit(out, static_cast<std::uint16_t>(code));
        } else {
            const char32_t offset = code - 0x10000;
            appendUnit(out, static_cast<std::uint16_t>(0xD800 + (offset >> 10)));
            appendUnit(out, static_cast<std::uint16_t>(0xDC00 + (offset & 0x3FF)));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::string_view utf16le) {
    std::string out;
    out.reserve(utf16le.size() / 2);
    const auto unitAt = [&](std::size_t at) {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(utf16le[at]) |
                                          (static_cast<unsigned char>(utf16le[at + 1]) << 8));
    };
    for (std::size_t at = 0; at + 1 < utf16le.size(); at += 2) {
        const std::uint16_t unit = unitAt(at);
        if (unit >= 0xD800 && unit < 0xDC00 && at + 3 < utf16le.size()) {
            const std::uint16_t low = unitAt(at + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? kReplacement : unit);
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    return equalIgnoringAsciiCase(a, b);
}

int compareNames(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto left = static_cast<unsigned char>(asciiUpper(a[i]));
        const auto right = static_cast<unsigned char>(asciiUpper(b[i]));
        if (left != right)
            return left < right ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace korvane::sqlstandin
