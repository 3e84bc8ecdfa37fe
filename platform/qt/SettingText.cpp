#include "platform/qt/SettingText.h"

namespace korvane {

SettingText::SettingText(std::string bytes)
    : m_text(std::move(bytes))
    , m_shown(QString::fromStdString(m_text.shown())) {}

std::string SettingText::bytesFor(const QString& text) const {
    return m_text.bytesFor(text.toStdString());
}

QString SettingText::decode(std::string_view bytes) {
    return QString::fromStdString(StoredText::decode(bytes));
}

} // namespace korvane
