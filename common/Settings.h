#pragma once

#include "common/StringList.h"

#include <string>
#include <string_view>

namespace korvane {

// The lines of backup.ini in file order, each without its line end. Lines are bytes, as the file
// holds them; values are read out of them as text (UTF-8) and a value left as it was goes back
// with its very bytes.
using Settings = StringList;

// The text of a value's bytes, in UTF-8: bytes that are valid UTF-8 are read as UTF-8, any others
// as Windows-1250, the code page of the Romanian Windows systems the file comes from.
std::string decodeSettingText(std::string_view bytes);
// The bytes of a new or changed text, in the encoding the file already uses: Windows-1250 when a
// line holds 8-bit bytes that are not UTF-8, UTF-8 otherwise. A text that Windows-1250 cannot
// hold, or whose Windows-1250 bytes would read back as UTF-8, is written in UTF-8.
std::string encodeSettingText(const Settings& settings, std::string_view text);

// The lines of a settings file's content: a line ends at CR LF, a lone CR or a lone LF; a NUL ends
// the content.
Settings splitSettingsLines(std::string_view content);
// Every line followed by CR LF.
std::string joinSettingsLines(const Settings& settings);

// Settings becomes the lines of the file at path. When there is no file it becomes the default
// lines, which are then written to path; they stay in memory even when that write fails. Throws
// FileError with the system's reason.
void LoadSettings(Settings& settings, const std::string& path, const Settings& defaultLines);
// Replaces the whole file in one step; a failed save leaves the old file whole and throws
// FileError. A new file is readable and writable by its owner only: it holds a password.
void SaveSettings(const std::string& path, const Settings& settings);

// The value, as text, of the first line whose key (the text before its first "=") equals key,
// ignoring the case of ASCII letters; empty when there is none.
std::string GetSetting(const Settings& settings, std::string_view key);
// Replaces the first matching line with key "=" value in the caller's spelling, or appends it as
// the last line. A value that reads as the old one keeps the old bytes; any other is encoded as
// encodeSettingText says. An empty value removes the matching line.
void SetSetting(Settings& settings, std::string_view key, std::string_view value);

} // namespace korvane
