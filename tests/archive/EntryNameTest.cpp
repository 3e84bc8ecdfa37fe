#include "archive/EntryName.h"

#include "archive/ZipRecords.h"
#include "tests/archive/ArchiveTesting.h"

#include <gtest/gtest.h>

namespace korvane::zip {
namespace {

using testing::unicodePathBlock;

TEST(EntryName, NewNamesInAsciiKeepTheirFormAndOthersAreFlaggedUtf8FromUnix) {
    struct Case {
        const char* what;
        std::string fileName;
        std::string bytes;
        std::uint16_t flags;
        std::uint8_t host;
    };
    const Case cases[] = {
        {"ASCII", "SALES_20060315_143005.bak", "SALES_20060315_143005.bak", 0, kHostMsDos},
        {"backslash", "A\\B.bak", "A/B.bak", 0, kHostMsDos},
        {"Romanian", "BACĂU_Ştefan.bak", "BACĂU_Ştefan.bak", kFlagUtf8Name, kHostUnix},
        // A name the disk holds in another code page: flagged, it would stop a strict reader.
        {"not UTF-8", "Bac\xE3u.bak", "Bac\xE3u.bak", 0, kHostUnix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StoredName name = storedNameOf(c.fileName);
        EXPECT_EQ(name.bytes, c.bytes);
        EXPECT_EQ(name.flags, c.flags);
        EXPECT_EQ(name.host, c.host);
    }
}

TEST(EntryName, ReadsTheFlagThenTheUnicodePathThenUnixUtf8ElseCodePage437) {
    const std::string cp852 = "Bac\xC7u.bak"; // "Bacău.bak" as a Romanian DOS box writes it
    struct Case {
        const char* what;
        std::string stored;
        std::uint16_t flags;
        std::uint8_t host;
        std::string extra;
        std::string name;
    };
    const Case cases[] = {
        {"flagged", "Bacău.bak", kFlagUtf8Name, kHostMsDos, "", "Bacău.bak"},
        {"unflagged from MS-DOS",
         "\x80"
         "CO.bak",
         0, kHostMsDos, "", "ÇCO.bak"},
        {"Unicode Path", cp852, 0, kHostMsDos, unicodePathBlock(cp852, "Bacău.bak"), "Bacău.bak"},
        {"Unicode Path after another block", cp852, 0, kHostUnix,
         std::string("UT\x01\x00\x03", 5) + unicodePathBlock(cp852, "Bacău.bak"), "Bacău.bak"},
        {"stale Unicode Path", cp852, 0, kHostMsDos, unicodePathBlock("Other.bak", "Other.bak"),
         "Bac╟u.bak"},
        {"Unicode Path of an unknown version", cp852, 0, kHostMsDos,
         unicodePathBlock(cp852, "Bacău.bak", 2), "Bac╟u.bak"},
        {"UTF-8 from Unix, unflagged", "Bacău.bak", 0, kHostUnix, "", "Bacău.bak"},
        {"UTF-8 bytes from MS-DOS, unflagged", "Bacău.bak", 0, kHostMsDos, "", "Bac─âu.bak"},
        {"other bytes from Unix", cp852, 0, kHostUnix, "", "Bac╟u.bak"},
        {"backslashes", "BAZE\\A.bak", 0, kHostMsDos, "", "BAZE/A.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readableName(c.stored, c.flags, c.host, c.extra), c.name);
    }
}

} // namespace
} // namespace korvane::zip
