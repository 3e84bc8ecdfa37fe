#pragma once

#include "common/Settings.h"
#include "platform/StoredText.h"

#include <map>
#include <string>
#include <string_view>

namespace korvane {

// The values of backup.ini as the window shows them (UTF-8), and back as the bytes the file
// holds, remembered by key.
class SettingsTexts {
public:
    // The value of key as UTF-8 (see StoredText); its bytes are remembered for bytesFor.
    std::string read(const Settings& settings, std::string_view key);
    // The bytes to store under key for text: the bytes read when text is what read gave, else
    // text in the encoding the value was read in where it fits. A key never read takes text as
    // it is.
    std::string bytesFor(std::string_view key, const std::string& text) const;

private:
    std::map<std::string, StoredText, std::less<>> m_values; // by key in upper case
};

} // namespace korvane
