#pragma once

#include "tools/sqlstandin/ServerVersion.h"
#include "tools/sqlstandin/TlsSession.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::sqlstandin {

// What a client's LOGIN7 message says.
struct LoginRequest {
    std::uint32_t tdsVersion = 0;
    std::uint32_t packetSize = 4096;
    std::string hostName;
    std::string userName;
    std::string password;
    std::string application;
    std::string database;
    bool integratedSecurity = false; // SSPI bytes, or the flag that asks for them
};

// Throws ProtocolError for a message that is not a LOGIN7.
LoginRequest parseLogin(std::string_view message);

// The password as the client's obfuscated bytes carry it.
std::string decodePassword(std::string_view obfuscated);

// The values of PRELOGIN's ENCRYPTION option.
namespace encryption {
constexpr std::uint8_t kOff = 0x00; // available, off: the login alone is encrypted
constexpr std::uint8_t kOn = 0x01;  // the whole session
constexpr std::uint8_t kNotSupported = 0x02;
constexpr std::uint8_t kRequired = 0x03; // the server insists
} // namespace encryption

// The ENCRYPTION option of a client's PRELOGIN message (not supported when it has none). Throws
// ProtocolError for an option table that runs outside the message.
std::uint8_t clientEncryption(std::string_view prelogin);

// What a server answers to the client's ENCRYPTION value, as SQL Server does: without TLS it
// supports none; with login-only TLS it follows the client (the login alone when the client has
// encryption off); when encryption is forced it requires it of every client.
std::uint8_t encryptionReply(TlsMode mode, std::uint8_t client);

// The server's answer to a PRELOGIN message: its version and the encryption. SQL Server 2000 sends
// no MARS option.
std::string preloginReply(Release release, std::uint8_t encryption);

} // namespace korvane::sqlstandin
