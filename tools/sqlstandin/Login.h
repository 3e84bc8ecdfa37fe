#pragma once

#include "tools/sqlstandin/ServerVersion.h"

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

// The server's answer to a PRELOGIN message: its version and no encryption.
std::string preloginReply(Release release);

} // namespace korvane::sqlstandin
