#pragma once

#include "common/Odbc.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {

// A failure of the database layer. Its text is what the operator sees in a message box: the
// server's or the driver's own message, never a password.
class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // errorNumbers: the numbers of the server's error messages, in order (0 for a driver's own).
    SqlError(const std::string& text, std::vector<long> errorNumbers);

    const std::vector<long>& errorNumbers() const { return m_errorNumbers; }
    // Whether the server answered with that error, so a caller may take another way round it.
    bool hasErrorNumber(long number) const;

private:
    std::vector<long> m_errorNumbers;
};

// A connection that did not open: the driver's text, followed on a line of its own by the reason
// in plain words unless the server refused the login.
class ConnectError : public SqlError {
public:
    ConnectError(const std::string& driverText, std::string reason);
    // Empty when the server refused the login.
    const std::string& reason() const { return m_reason; }

private:
    std::string m_reason;
};

// A record that only informs (progress, "Changed database context ..."): never an error.
bool isInformational(const OdbcRecord& record);
// A record's message without the "[vendor][component]" prefixes ODBC puts before it: the text the
// server itself sent.
std::string messageTextOf(const OdbcRecord& record);
// The text of one failure: the messages of its error records, each on a line of its own (CR LF)
// as SQL Server's own tools show them, since the first often names the cause and the last what
// was abandoned (3201 then 3013). Empty when no record is an error.
std::string errorTextOf(const OdbcRecords& records);
// The native error numbers of the error records, in order.
std::vector<long> errorNumbersOf(const OdbcRecords& records);

// Runs command; when the server refuses it with that error number (a command an older or newer
// release does not take), runs the other way round instead. Other failures go on to the caller.
void runOrOnRefusal(long errorNumber, const std::function<void()>& command,
                    const std::function<void()>& otherWay);

} // namespace korvane
