#include "tools/sqlstandin/Login.h"

#include "tools/sqlstandin/Bytes.h"
#include "tools/sqlstandin/Text.h"

namespace korvane::sqlstandin {
namespace {

constexpr std::size_t kFixedPartTds71 = 86;
constexpr std::size_t kLongSspiLengthOffset = 90;
constexpr std::uint8_t kIntegratedSecurityFlag = 0x80; // in the second option byte
constexpr std::uint8_t kEncryptionOption = 0x01;
constexpr std::uint8_t kLastOption = 0xFF;

// A string of the variable part, given by its offset and length in characters.
std::string variableString(std::string_view message, std::size_t fieldAt, bool obfuscated = false) {
    ByteReader field(message.substr(fieldAt, 4));
    const std::size_t offset = field.u16();
    const std::size_t characters = field.u16();
    if (offset + characters * 2 > message.size())
        throw ProtocolError("a LOGIN7 string lies outside the message");
    const std::string_view bytes = message.substr(offset, characters * 2);
    return utf16ToUtf8(obfuscated ? decodePassword(bytes) : std::string(bytes));
}

} // namespace

std::string decodePassword(std::string_view obfuscated) {
    std::string plain(obfuscated);
    for (char& c : plain) {
        const auto byte = static_cast<unsigned char>(static_cast<unsigned char>(c) ^ 0xA5);
        c = static_cast<char>(((byte & 0x0F) << 4) | (byte >> 4));
    }
    return plain;
}

LoginRequest parseLogin(std::string_view message) {
    if (message.size() < kFixedPartTds71)
        throw ProtocolError("a LOGIN7 message shorter than its fixed part");
    ByteReader fixed(message);
    const std::uint32_t length = fixed.u32();
    if (length > message.size())
        throw ProtocolError("a LOGIN7 message shorter than its length");
    LoginRequest login;
    login.tdsVersion = fixed.u32();
    login.packetSize = fixed.u32();
    fixed.bytes(4 + 4 + 4); // client program version, process id, connection id
    fixed.u8();             // option flags 1
    const std::uint8_t flags2 = fixed.u8();
    login.hostName = variableString(message, 36);
    login.userName = variableString(message, 40);
    login.password = variableString(message, 44, true);
    login.application = variableString(message, 48);
    login.database = variableString(message, 68);
    ByteReader sspi(message.substr(78, 4));
    sspi.u16();
    std::uint32_t sspiLength = sspi.u16();
    if (sspiLength == 0xFFFF && message.size() >= kLongSspiLengthOffset + 4)
        sspiLength = ByteReader(message.substr(kLongSspiLengthOffset, 4)).u32();
    login.integratedSecurity = sspiLength > 0 || (flags2 & kIntegratedSecurityFlag) != 0;
    return login;
}

std::uint8_t clientEncryption(std::string_view prelogin) {
    ByteReader table(prelogin);
    for (;;) {
        const std::uint8_t option = table.u8();
        if (option == kLastOption)
            return encryption::kNotSupported;
        const std::size_t offset = table.u16be();
        const std::size_t length = table.u16be();
        if (offset + length > prelogin.size())
            throw ProtocolError("a PRELOGIN option lies outside the message");
        if (option == kEncryptionOption && length >= 1)
            return static_cast<std::uint8_t>(prelogin[offset]);
    }
}

std::uint8_t encryptionReply(TlsMode mode, std::uint8_t client) {
    const bool clientWantsIt = client == encryption::kOn || client == encryption::kRequired;
    switch (mode) {
    case TlsMode::None:
        return encryption::kNotSupported;
    case TlsMode::LoginOnly:
        if (clientWantsIt)
            return encryption::kOn;
        return client == encryption::kOff ? encryption::kOff : encryption::kNotSupported;
    case TlsMode::Forced:
        return clientWantsIt ? encryption::kOn : encryption::kRequired;
    }
    return encryption::kNotSupported;
}

std::string preloginReply(Release release, std::uint8_t encryption) {
    // Option table: VERSION, ENCRYPTION, INSTOPT, THREADID, MARS (not on 2000), the terminator.
    constexpr std::uint8_t kOptions[] = {0, 1, 2, 3, 4};
    constexpr std::uint16_t kLengths[] = {6, 1, 1, 0, 1};
    const std::size_t options = release == Release::Sql2000 ? 4 : 5;
    const auto tableSize = static_cast<std::uint16_t>(options * 5 + 1);
    ByteWriter out;
    std::uint16_t offset = tableSize;
    for (std::size_t i = 0; i < options; ++i) {
        out.u8(kOptions[i]);
        out.u16be(offset);
        out.u16be(kLengths[i]);
        offset += kLengths[i];
    }
    out.u8(kLastOption);
    const ProductVersion version = productVersion(release);
    out.u8(version.major);
    out.u8(version.minor);
    out.u16be(version.build);
    out.u16(0);
    out.u8(encryption);
    out.u8(0); // INSTOPT: the default instance
    if (options == 5)
        out.u8(0); // MARS off
    return out.take();
}

} // namespace korvane::sqlstandin
