#pragma once

#include "common/StringList.h"

#include <string>
#include <string_view>

namespace korvane {

// The lines of backup.ini in file order, each without its line end. Lines are bytes: a value in
// any 8-bit code page or in UTF-8 comes back unchanged when the file is saved.
using Settings = StringList;

// The lines of a settings file's content: a line ends at CR LF, a lone CR or a lone LF; a NUL ends
// the content.
Settings SplitSettingsLines(std::string_view content);
// Every line followed by CR LF.
std::string JoinSettingsLines(const Settings& settings);

// Settings becomes the lines of the file at path. When there is no file it becomes the default
// lines, which are then written to path; they stay in memory even when that write fails. Throws
// FileError with the system's reason.
void LoadSettings(Settings& settings, const std::string& path, const Settings& defaultLines);
// Replaces the whole file in one step; a failed save leaves the old file whole and throws
// FileError. A new file is readable and writable by its owner only: it holds a password.
void SaveSettings(const std::string& path, const Settings& settings);

// The value of the first line whose key (the text before its first "=") equals key, ignoring the
// case of ASCII letters; empty when there is none.
std::string GetSetting(const Settings& settings, std::string_view key);
// Replaces the first matching line with key "=" value in the caller's spelling, or appends it as
// the last line. An empty value removes the matching line.
void SetSetting(Settings& settings, std::string_view key, std::string_view value);

} // namespace korvane
