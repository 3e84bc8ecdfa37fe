#include "restore/SettingsTexts.h"

#include "platform/AsciiText.h"

namespace korvane {

std::string SettingsTexts::read(const Settings& settings, std::string_view key) {
    const auto [value, added] =
        m_values.insert_or_assign(AsciiUpperCase(key), StoredText(GetSetting(settings, key)));
    return value->second.shown();
}

std::string SettingsTexts::bytesFor(std::string_view key, const std::string& text) const {
    const auto found = m_values.find(AsciiUpperCase(key));
    return found == m_values.end() ? text : found->second.bytesFor(text);
}

} // namespace korvane
