#include "platform/StoredText.h"

#include "platform/Utf8.h"

#include <optional>

namespace korvane {
namespace {

// Nothing when a character lies beyond Latin-1.
std::optional<std::string> toLatin1(std::string_view text) {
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

StoredText::StoredText(std::string bytes)
    : m_bytes(std::move(bytes))
    , m_shown(decode(m_bytes))
    , m_eightBit(!isValidUtf8(m_bytes)) {}

std::string StoredText::bytesFor(std::string_view text) const {
    if (text == m_shown)
        return m_bytes;
    if (m_eightBit)
        if (std::optional<std::string> latin1 = toLatin1(text))
            return *latin1;
    return std::string(text);
}

std::string StoredText::decode(std::string_view bytes) {
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    for (const char byte : bytes)
        appendUtf8(text, static_cast<unsigned char>(byte));
    return text;
}

} // namespace korvane
