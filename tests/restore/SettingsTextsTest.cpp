#include "restore/SettingsTexts.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(SettingsTexts, ReadsUtf8AsItIsAndOtherBytesAsLatin1) {
    const Settings settings{"CaleFisiereBD=/srv/d\xE9p\xF4t/", "CaleFisierBak=/srv/dépôt/a.bak",
                            "Server=(local)"};
    SettingsTexts texts;
    EXPECT_EQ(texts.read(settings, "CaleFisiereBD"), "/srv/dépôt/");
    EXPECT_EQ(texts.read(settings, "calefisierbak"), "/srv/dépôt/a.bak");
    EXPECT_EQ(texts.read(settings, "Server"), "(local)");
    EXPECT_EQ(texts.read(settings, "Missing"), "");
}

TEST(SettingsTexts, WritesBackTheBytesReadOrTheChangedTextInTheValuesOwnEncoding) {
    const Settings settings{"Latin=d\xE9p\xF4t \x80", "Utf8=dépôt"};
    struct Case {
        const char* key;
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        // \x80 is no Latin-1 letter, yet an untouched value keeps it.
        {"Latin", "dépôt \u0080", "d\xE9p\xF4t \x80"},
        {"LATIN", "dépôts", "d\xE9p\xF4ts"},
        {"Latin", "Ştefan", "Ştefan"}, // beyond Latin-1: UTF-8 rather than a lost letter
        {"Utf8", "dépôt", "dépôt"},
        {"Utf8", "dépôts", "dépôts"},
        {"NeverRead", "é", "é"},
    };
    SettingsTexts texts;
    texts.read(settings, "Latin");
    texts.read(settings, "Utf8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + (" " + c.text));
        EXPECT_EQ(texts.bytesFor(c.key, c.text), c.bytes);
    }
}

} // namespace
} // namespace korvane
