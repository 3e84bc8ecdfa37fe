#include "common/ConnectFailure.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Records as FreeTDS 1.3 and Microsoft's ODBC Driver 18 give them for each kind of failure.
const OdbcRecord kUnableToConnect{"08001", 0,
                                  "[FreeTDS][SQL Server]Unable to connect to data source"};
const OdbcRecord kLoginFailed{"42000", 18456, "[FreeTDS][SQL Server]Login failed for user 'sa'."};
const OdbcRecord kConnectionFailed{"01000", 20002,
                                   "[FreeTDS][SQL Server]Adaptive Server connection failed"};
const OdbcRecord kNotReachable{
    "08S01", 20009,
    "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist"};
const OdbcRecord kUnknownHost{"01000", 20013, "[FreeTDS][SQL Server]Unknown host machine name."};
const OdbcRecord kEndOfStream{"01000", 20017,
                              "[FreeTDS][SQL Server]Unexpected EOF from the server"};
const OdbcRecord kTimeout{"HYT00", 0, "[FreeTDS][SQL Server]Timeout expired"};
const std::string kMicrosoft = "[Microsoft][ODBC Driver 18 for SQL Server]";

TEST(ConnectFailure, NamesWhyTheConnectionDidNotOpenUnlessTheServerRefusedTheLogin) {
    const ConnectAttempt login{"db1", false, 999, SqlEncryption::WhenOffered};
    ConnectAttempt required = login;
    required.encryption = SqlEncryption::Required;
    ConnectAttempt windows = login;
    windows.windowsAuthentication = true;
    const ConnectAttempt instance{"db1\\SQLEXPRESS", false, 999, SqlEncryption::WhenOffered};
    const ConnectAttempt port{"db1,14330", false, 999, SqlEncryption::WhenOffered};
    const struct {
        const char* what;
        OdbcRecords records;
        ConnectAttempt attempt;
        std::string reason;
    } cases[] = {
        {"refused", {kLoginFailed, kUnableToConnect}, login, ""},
        {"refused, then waited", {kTimeout, kLoginFailed, kUnableToConnect}, login, ""},
        {"port closed",
         {kNotReachable, kUnableToConnect},
         login,
         "server not reachable at db1,1433"},
        {"named instance",
         {kNotReachable, kUnableToConnect},
         instance,
         "server not reachable at db1\\SQLEXPRESS"},
        {"unknown host", {kUnableToConnect, kUnknownHost}, login, "server name db1 not found"},
        {"time-out",
         {kTimeout, kUnableToConnect},
         port,
         "no answer from db1,14330 within 999 seconds"},
        {"no common cipher", {kUnableToConnect, kConnectionFailed}, login, "TLS handshake failed"},
        {"encryption required",
         {kUnableToConnect, kConnectionFailed},
         required,
         "TLS handshake failed, or the server offers no encryption (Criptare=1)"},
        {"no Kerberos ticket", {kUnableToConnect, kConnectionFailed}, windows, ""},
        {"closed at once",
         {kUnableToConnect, kEndOfStream, kConnectionFailed},
         login,
         "the server at db1,1433 closed the connection during the login"},
        {"Microsoft: refused",
         {{"28000", 18456, kMicrosoft + "[SQL Server]Login failed for user 'sa'."}},
         login,
         ""},
        {"Microsoft: certificate",
         {{"08001", 1,
           kMicrosoft + "SSL Provider: [error:0A000086:SSL routines::certificate verify "
                        "failed:self-signed certificate]"},
          {"08001", 1, kMicrosoft + "Client unable to establish connection"}},
         windows,
         "TLS handshake failed"},
        {"Microsoft: port closed",
         {{"08001", 10061, kMicrosoft + "TCP Provider: Error code 0x274D"}},
         port,
         "server not reachable at db1,14330"},
        {"anything else",
         {kUnableToConnect, {"HY000", 0, "[unixODBC][Driver Manager]Odd"}},
         login,
         "Odd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connectFailureReason(c.records, c.attempt), c.reason) << c.what;
}

TEST(ConnectFailure, TheBoxKeepsItsTextAndAddsTheReasonOnALineBelow) {
    EXPECT_EQ(connectFailedMessage(""), "Parametrii de conectare sunt incorecti.");
    EXPECT_EQ(connectFailedMessage("TLS handshake failed"),
              "Parametrii de conectare sunt incorecti.\r\nTLS handshake failed");
}

} // namespace
} // namespace korvane
