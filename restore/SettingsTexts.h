#pragma once

#include "common/Settings.h"

#include <map>
#include <string>
#include <string_view>

namespace korvane {

// The values of backup.ini as the window shows them, and back. The file holds bytes in whatever
// code page wrote them, the window UTF-8 text; a value nobody changed goes back byte for byte.
class SettingsTexts {
public:
    // The value of key as UTF-8: its bytes when they are valid UTF-8, else each byte read as the
    // Latin-1 character it stands for. The bytes are remembered for bytesFor.
    std::string read(const Settings& settings, std::string_view key);
    // The bytes to store under key for text: the bytes read when text is what read gave; else text
    // in Latin-1 when the value was read so and every character fits; else text as it is.
    std::string bytesFor(std::string_view key, const std::string& text) const;

private:
    struct Value {
        std::string bytes;
        std::string text;
        bool latin1 = false;
    };
    std::map<std::string, Value, std::less<>> m_values; // by key in upper case
};

} // namespace korvane
