#pragma once

#include "common/Odbc.h"
#include "common/SqlEncryption.h"

#include <string>

namespace korvane {

// What was tried when a connection did not open.
struct ConnectAttempt {
    std::string server; // as the settings or the window name it
    // Also for an empty login name, which FreeTDS takes as a request for Windows authentication.
    bool windowsAuthentication = false;
    int timeoutSeconds = 0;
    SqlEncryption encryption = SqlEncryption::WhenOffered;
};

// Why the driver could not open the connection, in plain words on one line ("TLS handshake
// failed", "server not reachable at HOST,PORT", ...); empty when the server answered the login
// and refused it.
std::string connectFailureReason(const OdbcRecords& records, const ConnectAttempt& attempt);

// The box of a failed connection: the text operators know and, on a line below it, why, unless
// the server refused the login.
std::string connectFailedMessage(const std::string& reason);

} // namespace korvane
