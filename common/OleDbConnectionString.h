#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The connection strings both programs have always composed for the provider "SQLOLEDB.1".

std::string sqlLoginConnectionString(std::string_view user, std::string_view password,
                                     std::string_view server);
std::string windowsAuthenticationConnectionString(std::string_view server);

// One value in the OLE DB syntax: enclosed in double quotes, with every double quote written
// twice, when it holds ";" or a quote or begins or ends with a blank; otherwise as it is.
std::string quoteOleDbValue(std::string_view value);

struct ConnectionProperty {
    std::string keyword;
    std::string value;
    bool operator==(const ConnectionProperty&) const = default;
};
using ConnectionProperties = std::vector<ConnectionProperty>;

// The keyword and value pairs of such a string, in order, values unquoted. Throws SqlError on a
// quote left open; the message never repeats the string, which holds a password.
ConnectionProperties parseOleDbConnectionString(std::string_view text);

} // namespace korvane
