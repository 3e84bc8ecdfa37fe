#include "tools/sqlstandin/Login.h"

#include "tools/sqlstandin/Bytes.h"
#include "tools/sqlstandin/Text.h"

#include <gtest/gtest.h>

#include <map>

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

// The options of a PRELOGIN message by token, each with its data.
std::map<int, std::string> preloginOptions(const std::string& message) {
    std::map<int, std::string> options;
    for (std::size_t at = 0; static_cast<unsigned char>(message.at(at)) != 0xFF; at += 5) {
        const auto byte = [&](std::size_t i) {
            return static_cast<unsigned char>(message.at(i));
        };
        const std::size_t offset = (byte(at + 1) << 8) | byte(at + 2);
        const std::size_t length = (byte(at + 3) << 8) | byte(at + 4);
        options[byte(at)] = message.substr(offset, length);
    }
    return options;
}

TEST(Login, ThePreloginAnswerCarriesVersionAndEncryptionAndMarsFrom2005On) {
    const auto sql2022 = preloginOptions(preloginReply(Release::Sql2022, encryption::kOff));
    EXPECT_EQ(sql2022.at(0).substr(0, 4), std::string("\x10\x00\x03\xE8", 4)) << "16.0.1000";
    EXPECT_EQ(sql2022.at(1), std::string(1, '\0'));
    EXPECT_EQ(sql2022.at(4), std::string(1, '\0'));

    // FreeTDS tells SQL Server 2000 apart by the missing MARS option.
    const auto sql2000 = preloginOptions(preloginReply(Release::Sql2000, encryption::kRequired));
    EXPECT_EQ(sql2000.at(0).substr(0, 2), std::string("\x08\x00", 2));
    EXPECT_EQ(sql2000.at(1), "\x03");
    EXPECT_EQ(sql2000.count(4), 0u);
}

TEST(Login, AnswersTheClientsEncryptionAsTheServersModeDoes) {
    using namespace encryption;
    const struct {
        TlsMode mode;
        std::uint8_t client;
        std::uint8_t reply;
    } cases[] = {
        {TlsMode::None, kOff, kNotSupported}, {TlsMode::None, kOn, kNotSupported},
        {TlsMode::LoginOnly, kOff, kOff},     {TlsMode::LoginOnly, kOn, kOn},
        {TlsMode::LoginOnly, kRequired, kOn}, {TlsMode::LoginOnly, kNotSupported, kNotSupported},
        {TlsMode::Forced, kOff, kRequired},   {TlsMode::Forced, kNotSupported, kRequired},
        {TlsMode::Forced, kOn, kOn},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encryptionReply(c.mode, c.client), c.reply)
            << tlsModeName(c.mode) << ", client " << int(c.client);
}

TEST(Login, ReadsTheClientsEncryptionFromItsOptionTable) {
    // VERSION and ENCRYPTION as FreeTDS sends them, then an option without ENCRYPTION.
    const std::string withIt("\x00\x00\x0B\x00\x06\x01\x00\x11\x00\x01\xFF"
                             "\x09\x00\x00\x00\x00\x00\x01",
                             18);
    EXPECT_EQ(clientEncryption(withIt), encryption::kOn);
    EXPECT_EQ(clientEncryption(std::string("\xFF", 1)), encryption::kNotSupported);
    EXPECT_THROW(clientEncryption(std::string("\x01\x00\x40\x00\x01\xFF", 6)), ProtocolError);
}

} // namespace
} // namespace korvane::sqlstandin
