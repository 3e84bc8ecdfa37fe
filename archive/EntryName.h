#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::zip {

// A name as the headers of a new entry carry it.
struct StoredName {
    std::string bytes;
    std::uint16_t flags = 0; // the general-purpose bits that say how the name is written
    std::uint8_t host = 0;   // the upper byte of "version made by"
};

// A file's name as a new entry stores it, every "\" made "/". A plain ASCII name is stored as it
// is, made by MS-DOS. Any other is made by Unix, with bit 11 when it is UTF-8: Info-ZIP's unzip
// reads the name of an MS-DOS entry as OEM text even with the bit set, and every reader takes a
// flagged name from a Unix host as UTF-8.
StoredName storedNameOf(std::string_view fileName);

// The name an entry stands for, in UTF-8: the stored bytes when bit 11 is set; else the name of
// Info-ZIP's Unicode Path field when the field's CRC-32 is that of the stored bytes; else, from a
// Unix host, bytes that are valid UTF-8 (Info-ZIP's zip writes them so, unflagged); else the
// bytes read as code page 437. Every "\" reads as "/".
std::string readableName(std::string_view stored, std::uint16_t flags, std::uint8_t host,
                         std::string_view extra);
std::string readableName(const StoredName& name);

} // namespace korvane::zip
