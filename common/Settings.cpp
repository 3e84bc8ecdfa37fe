#include "common/Settings.h"

#include "platform/AsciiText.h"
#include "platform/FileIO.h"
#include "platform/Utf8.h"
#include "platform/Windows1250.h"

#include <algorithm>
#include <optional>

namespace korvane {
namespace {

std::optional<std::size_t> findKeyLine(const Settings& settings, std::string_view key) {
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const std::string& line = settings[i];
        const auto equals = line.find('=');
        if (equals != std::string::npos &&
            equalIgnoringAsciiCase(std::string_view(line).substr(0, equals), key))
            return i;
    }
    return std::nullopt;
}

bool holdsEightBitText(const Settings& settings) {
    return std::any_of(settings.begin(), settings.end(),
                       [](const std::string& line) { return !isValidUtf8(line); });
}

} // namespace

std::string decodeSettingText(std::string_view bytes) {
    return isValidUtf8(bytes) ? std::string(bytes) : windows1250ToUtf8(bytes);
}

std::string encodeSettingText(const Settings& settings, std::string_view text) {
    if (holdsEightBitText(settings))
        if (std::optional<std::string> bytes = utf8ToWindows1250(text))
            if (*bytes == text || !isValidUtf8(*bytes))
                return *bytes;
    return std::string(text);
}

Settings splitSettingsLines(std::string_view content) {
    content = content.substr(0, content.find('\0'));
    Settings lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const auto end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(content.substr(start));
            break;
        }
        lines.emplace_back(content.substr(start, end - start));
        const bool crLf =
            content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n';
        start = end + (crLf ? 2 : 1);
    }
    return lines;
}

std::string joinSettingsLines(const Settings& settings) {
    std::string content;
    for (const std::string& line : settings) {
        content += line;
        content += "\r\n";
    }
    return content;
}

void LoadSettings(Settings& settings, const std::string& path, const Settings& defaultLines) {
    if (fileExists(path)) {
        settings = splitSettingsLines(readWholeFile(path));
        return;
    }
    settings = defaultLines;
    SaveSettings(path, settings);
}

void SaveSettings(const std::string& path, const Settings& settings) {
    writeWholeFile(path, joinSettingsLines(settings), NewFilePermissions::OwnerOnly);
}

std::string GetSetting(const Settings& settings, std::string_view key) {
    const auto index = findKeyLine(settings, key);
    if (!index)
        return {};
    return decodeSettingText(std::string_view(settings[*index]).substr(key.size() + 1));
}

void SetSetting(Settings& settings, std::string_view key, std::string_view value) {
    const auto index = findKeyLine(settings, key);
    if (value.empty()) {
        if (index)
            settings.erase(settings.begin() + static_cast<std::ptrdiff_t>(*index));
        return;
    }
    const std::string_view oldValue =
        index ? std::string_view(settings[*index]).substr(key.size() + 1) : std::string_view();
    const bool unchanged = index && decodeSettingText(oldValue) == value;
    std::string line = std::string(key) + "=" +
                       (unchanged ? std::string(oldValue) : encodeSettingText(settings, value));
    if (index)
        settings[*index] = std::move(line);
    else
        settings.push_back(std::move(line));
}

} // namespace korvane
