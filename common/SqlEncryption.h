#pragma once

#include "common/Settings.h"

namespace korvane {

// How the driver encrypts the connection, from backup.ini's "Criptare": absent, empty or any other
// value: whenever the server offers it; "0": never, for a host with no cipher the driver accepts
// (the password then travels in the clear); "1": always, failing when the server cannot.
enum class SqlEncryption { WhenOffered, Never, Required };

SqlEncryption encryptionSetting(const Settings& settings);

} // namespace korvane
