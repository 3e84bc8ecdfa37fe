#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(Utf8, TellsValidTextFromOtherBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"ASCII", "D:\\BackupKorvane\\", true},
        {"Romanian letters", "BAZ\xC4\x82 \xC8\x98", true},
        {"four bytes", "\xF0\x9D\x84\x9E", true},
        {"Latin-1 byte",
         "D:\\B\xE2"
         "ckup",
         false},
        {"cut short", "\xC4", false},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"stray continuation", "a\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
}

TEST(Utf8, DecodesAndEncodesEveryLength) {
    const std::u32string points = U"a\u0103\u20AC\U0001D11E";
    std::string encoded;
    for (char32_t point : points)
        appendUtf8(encoded, point);
    EXPECT_EQ(encoded, "a\xC4\x83\xE2\x82\xAC\xF0\x9D\x84\x9E");
    std::u32string decoded;
    for (std::size_t position = 0; position < encoded.size();)
        decoded += decodeUtf8(encoded, position).value();
    EXPECT_EQ(decoded, points);
}

} // namespace
} // namespace korvane
