#include "archive/EntryName.h"

#include "archive/ZipRecords.h"
#include "platform/Utf8.h"

#include <zlib.h>

#include <algorithm>

namespace korvane::zip {
namespace {

// Names without a sign of another encoding are in the PC's original code page, as the
// application note says.
constexpr char16_t kCodePage437[128] = {
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

constexpr std::uint8_t kUnicodePathVersion = 1;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string codePage437Text(std::string_view stored) {
    std::string name;
    for (const char c : stored) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(name, byte < 0x80 ? char32_t{byte} : char32_t{kCodePage437[byte - 0x80]});
    }
    return name;
}

std::uint32_t crcOf(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The Unicode Path field's name; empty when there is none, or one for other bytes than these.
std::string_view unicodePathFor(std::string_view stored, std::string_view extra) {
    const ExtraBlock block = findExtraBlock(extra, kUnicodePathExtraId);
    if (!block.found || block.data.size() < 5 ||
        static_cast<std::uint8_t>(block.data[0]) != kUnicodePathVersion ||
        le32(block.data, 1) != crcOf(stored))
        return {};
    const std::string_view name = block.data.substr(5);
    return isValidUtf8(name) ? name : std::string_view();
}

std::string decodedName(std::string_view stored, std::uint16_t flags, std::uint8_t host,
                        std::string_view extra) {
    if (flags & kFlagUtf8Name)
        return std::string(stored);
    if (const std::string_view unicode = unicodePathFor(stored, extra); !unicode.empty())
        return std::string(unicode);
    if (host == kHostUnix && isValidUtf8(stored))
        return std::string(stored);
    return codePage437Text(stored);
}

} // namespace

StoredName storedNameOf(std::string_view fileName) {
    StoredName name{std::string(fileName)};
    std::replace(name.bytes.begin(), name.bytes.end(), '\\', '/');
    if (isAscii(name.bytes))
        return name;
    name.host = kHostUnix;
    if (isValidUtf8(name.bytes))
        name.flags = kFlagUtf8Name;
    return name;
}

std::string readableName(std::string_view stored, std::uint16_t flags, std::uint8_t host,
                         std::string_view extra) {
    std::string name = decodedName(stored, flags, host, extra);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::string readableName(const StoredName& name) {
    return readableName(name.bytes, name.flags, name.host, {});
}

} // namespace korvane::zip
