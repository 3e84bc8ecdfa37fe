#pragma once

#include "common/StringList.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The few ODBC calls the connection makes, as thin as the handles allow, so that tests can stand
// in for a driver. Texts are UTF-8.

// One diagnostic record of the call before.
struct OdbcRecord {
    std::string state; // SQLSTATE, e.g. "42000"; "01..." for information
    long nativeError = 0;
    std::string text; // as the driver gives it, "[vendor][component]" prefixes included
    bool operator==(const OdbcRecord&) const = default;
};
using OdbcRecords = std::vector<OdbcRecord>;

// What a call returned: SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, SQL_NO_DATA; anything else is Error.
enum class OdbcReturn { Success, SuccessWithInfo, NoData, Error };

class OdbcStatement {
public:
    virtual ~OdbcStatement() = default;
    // SQLBindParameter for each parameter (a Unicode text for each "?"), then SQLExecDirect.
    virtual OdbcReturn execute(const std::string& text, const StringList& parameters) = 0;
    // SQLMoreResults: the next result, or the next message of a running command.
    virtual OdbcReturn moreResults() = 0;
    // The column names of the current result; none when it has no rows.
    virtual StringList columnNames() = 0;
    virtual OdbcReturn fetch() = 0;
    // The value of a column (from 0) of the fetched row as text; none for NULL.
    virtual std::optional<std::string> text(std::size_t column) = 0;
    // The diagnostic records of the last call on this statement.
    virtual OdbcRecords diagnostics() = 0;
    // SQLCancel, from another thread than the one running the statement: the running call then
    // fails with the driver's "canceled" error. Nothing happens when none runs.
    virtual void cancel() = 0;
};

class OdbcConnection {
public:
    // Disconnects.
    virtual ~OdbcConnection() = default;
    // A statement whose execution gives up after timeoutSeconds (0: waits for ever).
    virtual std::unique_ptr<OdbcStatement> statement(int timeoutSeconds) = 0;
    // The driver has found the link to the server broken.
    virtual bool isDead() = 0;
};

struct OdbcConnectResult {
    std::unique_ptr<OdbcConnection> connection; // none when the connect failed
    OdbcRecords diagnostics;
};

class Odbc {
public:
    virtual ~Odbc() = default;
    // The names of the drivers the driver manager knows.
    virtual StringList driverNames() = 0;
    // SQLDriverConnect without any prompt, giving up after timeoutSeconds.
    virtual OdbcConnectResult connect(const std::string& connectionString, int timeoutSeconds) = 0;
};

} // namespace korvane
