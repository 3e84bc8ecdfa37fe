#pragma once

#include "common/SqlEncryption.h"
#include "common/StringList.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The ODBC driver that speaks to SQL Server, and how its connection string is written.
struct OdbcDriver {
    enum class Kind { Microsoft, FreeTds };
    std::string name; // the registered name, or the driver library's path
    Kind kind;
    bool operator==(const OdbcDriver&) const = default;
};

// Microsoft's "ODBC Driver 18 for SQL Server", else its 17, else FreeTDS: by its registered name
// or, when it is not registered, by its library where one of the usual paths holds it.
std::optional<OdbcDriver>
ChooseOdbcDriver(const StringList& registeredDrivers,
                 const std::function<bool(const std::string&)>& fileExists);

// A server name in its parts: "host", "host,port", "host\instance" (and both). "(local)" is this
// machine's default instance. Blanks around the parts do not count.
struct SqlServerAddress {
    std::string host;
    std::string instance; // empty for the default instance
    std::string port;     // empty unless given
    bool operator==(const SqlServerAddress&) const = default;
};
SqlServerAddress parseServerName(std::string_view server);

// The driver's connection string for a connection string of the OLE DB form: the same server,
// database and login, every outside value passed whole and unable to add or change a keyword, and
// the encryption asked for. Throws SqlError for a value the driver cannot be given whole or a port
// that is not a number; the message, a reason line below the connection box, names the part and
// never its value.
std::string translateToOdbc(std::string_view oleDbConnectionString, const OdbcDriver& driver,
                            SqlEncryption encryption = SqlEncryption::WhenOffered);

} // namespace korvane
