#include "platform/qt/SettingText.h"

#include "platform/Utf8.h"

#include <algorithm>

namespace korvane {
namespace {

bool fitsLatin1(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

std::string toStd(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

SettingText::SettingText(std::string bytes)
    : m_bytes(std::move(bytes))
    , m_shown(decode(m_bytes))
    , m_eightBit(!isValidUtf8(m_bytes)) {}

std::string SettingText::bytesFor(const QString& text) const {
    if (text == m_shown)
        return m_bytes;
    if (m_eightBit && fitsLatin1(text))
        return toStd(text.toLatin1());
    return toStd(text.toUtf8());
}

QString SettingText::decode(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), size);
    return QString::fromLatin1(bytes.data(), size);
}

} // namespace korvane
