#pragma once

#include "common/Odbc.h"

#include <stdexcept>
#include <string>

namespace korvane {

// A failure of the database layer. Its text is what the operator sees in a message box: the
// server's or the driver's own message, never a password.
class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record that only informs (progress, "Changed database context ..."): never an error.
bool IsInformational(const OdbcRecord& record);
// A record's message without the "[vendor][component]" prefixes ODBC puts before it: the text the
// server itself sent.
std::string MessageText(const OdbcRecord& record);
// The text of one failure: the messages of its error records, each on a line of its own (CR LF)
// as SQL Server's own tools show them, since the first often names the cause and the last what
// was abandoned (3201 then 3013). Empty when no record is an error.
std::string ErrorText(const OdbcRecords& records);

} // namespace korvane
