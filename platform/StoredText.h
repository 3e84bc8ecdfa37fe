#pragma once

#include <string>
#include <string_view>

namespace korvane {

// A value of backup.ini as the programs show it, in UTF-8. The file's texts are bytes, in some
// 8-bit code page or in UTF-8: bytes that are valid UTF-8 read as UTF-8, any others as Latin-1,
// which keeps every byte. A text left as it was shown goes back as the very bytes it came from.
class StoredText {
public:
    StoredText() = default;
    explicit StoredText(std::string bytes);

    const std::string& shown() const { return m_shown; }
    // The bytes to store for text (UTF-8): the original bytes when text is unchanged; else
    // text as it is, or Latin-1 when the value came as 8-bit bytes and every character fits.
    std::string bytesFor(std::string_view text) const;

    static std::string decode(std::string_view bytes);

private:
    std::string m_bytes;
    std::string m_shown;
    bool m_eightBit = false;
};

} // namespace korvane
