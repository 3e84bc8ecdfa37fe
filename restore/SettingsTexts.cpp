#include "restore/SettingsTexts.h"

#include "platform/AsciiText.h"
#include "platform/Utf8.h"

#include <optional>

namespace korvane {
namespace {

std::string latin1ToUtf8(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes)
        appendUtf8(text, static_cast<unsigned char>(byte));
    return text;
}

// Nothing when a character lies beyond Latin-1.
std::optional<std::string> utf8ToLatin1(std::string_view text) {
    std::string bytes;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::optional<char32_t> point = decodeUtf8(text, position);
        if (!point || *point > 0xFF)
            return std::nullopt;
        bytes.push_back(static_cast<char>(*point));
    }
    return bytes;
}

} // namespace

std::string SettingsTexts::read(const Settings& settings, std::string_view key) {
    Value value;
    value.bytes = GetSetting(settings, key);
    value.latin1 = !isValidUtf8(value.bytes);
    value.text = value.latin1 ? latin1ToUtf8(value.bytes) : value.bytes;
    return m_values.insert_or_assign(AsciiUpperCase(key), std::move(value)).first->second.text;
}

std::string SettingsTexts::bytesFor(std::string_view key, const std::string& text) const {
    const auto found = m_values.find(AsciiUpperCase(key));
    if (found == m_values.end())
        return text;
    const Value& value = found->second;
    if (text == value.text)
        return value.bytes;
    if (value.latin1)
        return utf8ToLatin1(text).value_or(text);
    return text;
}

} // namespace korvane
