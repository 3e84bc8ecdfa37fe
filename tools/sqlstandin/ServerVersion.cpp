#include "tools/sqlstandin/ServerVersion.h"

namespace korvane::sqlstandin {
namespace {

constexpr std::uint32_t kTds71 = 0x71000001;
constexpr std::uint32_t kTds72 = 0x72090002;
constexpr std::uint32_t kTds74 = 0x74000004;

int family(std::uint32_t tdsVersion) {
    return static_cast<int>(tdsVersion >> 24);
}

} // namespace

std::optional<Release> parseRelease(std::string_view text) {
    if (text == "2000")
        return Release::Sql2000;
    if (text == "2005")
        return Release::Sql2005;
    if (text == "2022")
        return Release::Sql2022;
    return std::nullopt;
}

ProductVersion productVersion(Release release) {
    switch (release) {
    case Release::Sql2000:
        return {8, 0, 2039};
    case Release::Sql2005:
        return {9, 0, 5000};
    case Release::Sql2022:
        break;
    }
    return {16, 0, 1000};
}

std::uint32_t highestTdsVersion(Release release) {
    switch (release) {
    case Release::Sql2000:
        return kTds71;
    case Release::Sql2005:
        return kTds72;
    case Release::Sql2022:
        break;
    }
    return kTds74;
}

std::optional<std::uint32_t> agreedTdsVersion(Release release, std::uint32_t clientVersion) {
    if (family(clientVersion) < family(kTds71))
        return std::nullopt;
    const std::uint32_t highest = highestTdsVersion(release);
    if (family(clientVersion) > family(highest))
        return highest;
    if (family(clientVersion) == family(kTds71))
        return kTds71;
    return clientVersion;
}

bool hasAllHeaders(std::uint32_t tdsVersion) {
    return family(tdsVersion) >= family(kTds72);
}

int compatibilityLevel(Release release) {
    switch (release) {
    case Release::Sql2000:
        return 80;
    case Release::Sql2005:
        return 90;
    case Release::Sql2022:
        break;
    }
    return 160;
}

int databaseVersion(Release release) {
    switch (release) {
    case Release::Sql2000:
        return 539;
    case Release::Sql2005:
        return 611;
    case Release::Sql2022:
        break;
    }
    return 957;
}

std::string versionText(Release release) {
    switch (release) {
    case Release::Sql2000:
        return "Microsoft SQL Server  2000 - 8.00.2039 (Intel X86) \n\tStandard Edition "
               "(sqlstandin)\n";
    case Release::Sql2005:
        return "Microsoft SQL Server 2005 - 9.00.5000.00 (Intel X86) \n\tStandard Edition "
               "(sqlstandin)\n";
    case Release::Sql2022:
        break;
    }
    return "Microsoft SQL Server 2022 (RTM) - 16.0.1000.6 (X64) \n\tStandard Edition (64-bit) "
           "(sqlstandin)\n";
}

} // namespace korvane::sqlstandin
