#pragma once

#include "platform/StoredText.h"

#include <QString>

#include <string>
#include <string_view>

namespace korvane {

// A value of backup.ini as a window shows it. The file's texts are bytes, in some 8-bit code page
// or in UTF-8: bytes that are valid UTF-8 read as UTF-8, any others as Latin-1, which keeps every
// byte. A text the operator left as it was shown goes back as the very bytes it came from.
class SettingText {
public:
    SettingText() = default;
    explicit SettingText(std::string bytes);

    const QString& shown() const { return m_shown; }
    // The bytes to store for text: the original bytes when text is unchanged; else UTF-8, or
    // Latin-1 when the value came as 8-bit bytes and every character of text fits in it.
    std::string bytesFor(const QString& text) const;

    static QString decode(std::string_view bytes);

private:
    StoredText m_text;
    QString m_shown;
};

} // namespace korvane
