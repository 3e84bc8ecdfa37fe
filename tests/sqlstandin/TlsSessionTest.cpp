// The stand-in's TLS as FreeTDS's ODBC driver meets it: which client settings log in, and work,
// against each mode and profile.
#include "tests/sqlstandin/OdbcClient.h"
#include "tests/support/StandinServer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvane::testing {
namespace {

// Logs in with the client's encryption and runs a query; false when the login fails.
bool worksWith(const StandinServer& server, const std::string& encryption) {
    try {
        OdbcClient client(server.odbcConnectionString("sa", "", encryption));
        return !client.run("select name from sysdatabases").failed;
    } catch (const std::runtime_error&) {
        return false;
    }
}

TEST(TlsSession, EachModeAndProfileTakesTheClientsThatARealServerTakes) {
    const struct {
        const char* tls;
        const char* profile;
        bool off, request, require;
    } cases[] = {
        {"none", "tls1.2", true, true, false},
        {"login-only", "tls1.2", true, true, true},
        {"forced", "tls1.2", true, true, true}, // FreeTDS encrypts when the server insists
        {"login-only", "tls1.0", true, true, true},
        {"forced", "tls1.0", true, true, true},
        // No cipher in common: only a client that never encrypts gets in, and only where the
        // server lets it.
        {"login-only", "rc4-3des", true, false, false},
        {"forced", "rc4-3des", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tls) + " " + c.profile);
        const StandinServer server({.tls = c.tls, .tlsProfile = c.profile});
        EXPECT_EQ(worksWith(server, "off"), c.off) << "off";
        EXPECT_EQ(worksWith(server, "request"), c.request) << "request";
        EXPECT_EQ(worksWith(server, "require"), c.require) << "require";
    }
}

} // namespace
} // namespace korvane::testing
