#include "tools/sqlstandin/Login.h"

#include "tools/sqlstandin/Text.h"

#include <gtest/gtest.h>

namespace korvane::sqlstandin {
namespace {

TEST(Login, DecodesTheObfuscatedPassword) {
    // "Pa;" as FreeTDS sends it: each byte's nibbles swapped, then XOR 0xA5.
    const std::string obfuscated("\xA0\xA5\xB3\xA5\x16\xA5", 6);
    EXPECT_EQ(utf16ToUtf8(decodePassword(obfuscated)), "Pa;");
}

TEST(Login, AgreesOnTheClientsTdsVersionUpToTheReleasesOwn) {
    const struct {
        Release release;
        std::uint32_t client;
        std::optional<std::uint32_t> agreed;
    } cases[] = {
        {Release::Sql2022, 0x74000004, 0x74000004},   {Release::Sql2022, 0x730B0003, 0x730B0003},
        {Release::Sql2022, 0x71000001, 0x71000001},   {Release::Sql2005, 0x74000004, 0x72090002},
        {Release::Sql2000, 0x74000004, 0x71000001},   {Release::Sql2000, 0x71000000, 0x71000001},
        {Release::Sql2022, 0x70000000, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(agreedTdsVersion(c.release, c.client), c.agreed) << std::hex << c.client;
}

TEST(Login, ThePreloginAnswerSaysEncryptionIsNotSupported) {
    const std::string reply = preloginReply(Release::Sql2022);
    // The option table: VERSION, ENCRYPTION, INSTOPT, THREADID, MARS, then the terminator.
    ASSERT_EQ(reply.size(), 26u + 6 + 1 + 1 + 1);
    EXPECT_EQ(reply[25], '\xFF');
    const std::size_t encryptionAt =
        (static_cast<unsigned char>(reply[6]) << 8) | static_cast<unsigned char>(reply[7]);
    EXPECT_EQ(reply[encryptionAt], '\x02');
    EXPECT_EQ(reply.substr(26, 4), std::string("\x10\x00\x03\xE8", 4)) << "16.0.1000";
}

} // namespace
} // namespace korvane::sqlstandin
