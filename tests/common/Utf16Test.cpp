#include "common/Utf16.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(Utf16, CarriesEveryCodePointBothWays) {
    const char* texts[] = {"", "master", "Bună ziua, Ștefan", "€ 100", "𝄞 music"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
    }
    EXPECT_EQ(utf8ToUtf16("ș€𝄞"), u"ș€𝄞");
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
}

TEST(Utf16, ReplacesWhatIsNotUtf8OrUtf16) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"a lone 8-bit byte (Windows-1250 a-breve)", "B\xe3ile", u"B\uFFFDile"},
        {"a sequence cut short", "ab\xc8", u"ab\uFFFD"},
        // One replacement per byte that starts no valid sequence, as the Unicode standard advises.
        {"an overlong slash", "\xc0\xaf", u"\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    }
    EXPECT_EQ(utf16ToUtf8(u"a\xD800"
                          "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
}

} // namespace
} // namespace korvane
