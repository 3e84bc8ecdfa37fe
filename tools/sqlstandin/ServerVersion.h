#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::sqlstandin {

// The SQL Server release the stand-in answers as.
enum class Release { Sql2000, Sql2005, Sql2022 };

std::optional<Release> parseRelease(std::string_view text); // "2000", "2005", "2022"

struct ProductVersion {
    std::uint8_t major;
    std::uint8_t minor;
    std::uint16_t build;
};

ProductVersion productVersion(Release release);
// The highest TDS version of the release, as LOGINACK writes it (0x74000004 for 7.4).
std::uint32_t highestTdsVersion(Release release);
// What a release says to a client that asked for clientVersion: the client's own when the release
// speaks it, else the release's highest; nothing for clients older than TDS 7.1.
std::optional<std::uint32_t> agreedTdsVersion(Release release, std::uint32_t clientVersion);
bool hasAllHeaders(std::uint32_t tdsVersion); // TDS 7.2 and later

// Values of the catalogue that depend on the release.
int compatibilityLevel(Release release);
int databaseVersion(Release release);
std::string versionText(Release release); // what @@VERSION answers

} // namespace korvane::sqlstandin
