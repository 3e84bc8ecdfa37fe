#pragma once

#include "platform/Windows1250.h"

#include <string>

namespace korvane::testing {

// A backup.ini as a Romanian Windows system writes it, and as a UTF-8 one does.
struct SettingsEncoding {
    const char* name;
    std::string (*encode)(const std::string& text);
};

inline const SettingsEncoding kSettingsEncodings[] = {
    {"Windows-1250",
     [](const std::string& text) {
         return utf8ToWindows1250(text).value();
     }},
    {"UTF-8",
     [](const std::string& text) {
         return text;
     }},
};

} // namespace korvane::testing
