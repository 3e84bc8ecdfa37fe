#include "common/SqlConnection.h"

#include "common/OdbcConnectionString.h"
#include "common/OleDbConnectionString.h"
#include "common/SqlError.h"
#include "common/SystemOdbc.h"
#include "platform/AsciiText.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace korvane {
namespace {

constexpr std::array<std::string_view, 6> kSystemAndSampleDatabases{"MASTER",    "MODEL", "MSDB",
                                                                    "NORTHWIND", "PUBS",  "TEMPDB"};

bool isSystemOrSample(const std::string& name) {
    const std::string upper = AsciiUpperCase(name);
    return std::find(kSystemAndSampleDatabases.begin(), kSystemAndSampleDatabases.end(), upper) !=
           kSystemAndSampleDatabases.end();
}

bool hasState(const OdbcRecords& records, std::string_view state) {
    return std::any_of(records.begin(), records.end(),
                       [&](const OdbcRecord& record) { return record.state == state; });
}

// A failure of the driver itself (time-out, cancel, broken link, wrong call) rather than a
// server's message: the statement has nothing more to give.
bool isDriverFailure(const OdbcRecord& record) {
    return record.state.rfind("HY", 0) == 0 || record.state == "08S01" || record.state == "08003";
}

StringList namesOf(const SqlRows& rows) {
    StringList names;
    for (const SqlRow& row : rows)
        names.push_back(row.field("Name"));
    return names;
}

// What one command or query gave back.
class Outcome {
public:
    explicit Outcome(const SqlConnection::MessageCallback& onMessage)
        : m_onMessage(onMessage) {}

    void take(OdbcReturn code, const OdbcRecords& records) {
        if (code == OdbcReturn::Error)
            fail(records);
        for (const OdbcRecord& record : records) {
            if (!IsInformational(record))
                m_errors.push_back(record);
            else if (m_onMessage)
                m_onMessage(MessageText(record));
        }
    }
    // The call that gave these records failed, or broke the link.
    void fail(const OdbcRecords& records) {
        m_failed = true;
        m_failingCall = records;
    }
    bool failed() const { return m_failed || !m_errors.empty(); }
    const OdbcRecords& errors() const { return m_errors; }
    std::string errorText(bool linkBroken) const {
        std::string text = ErrorText(m_errors);
        // FreeTDS reports a connection cut in mid-command only as a note ("Unexpected EOF").
        for (const OdbcRecord& record : m_failingCall)
            if (text.empty() && IsInformational(record))
                text = MessageText(record);
        if (linkBroken)
            text = "The connection to the server was lost." + (text.empty() ? "" : "\r\n" + text);
        return text.empty() ? "The server ended the command with an error but sent no message."
                            : text;
    }

private:
    const SqlConnection::MessageCallback& m_onMessage;
    OdbcRecords m_errors;
    OdbcRecords m_failingCall;
    bool m_failed = false;
};

// Reads every row of the current result; returns what the last fetch returned.
OdbcReturn readRows(OdbcStatement& statement, SqlRows& rows) {
    const auto columns = std::make_shared<const StringList>(statement.columnNames());
    OdbcReturn code;
    while ((code = statement.fetch()) == OdbcReturn::Success ||
           code == OdbcReturn::SuccessWithInfo) {
        std::vector<std::optional<std::string>> values;
        for (std::size_t column = 0; column < columns->size(); ++column)
            values.push_back(statement.text(column));
        rows.emplace_back(columns, std::move(values));
    }
    return code;
}

// Runs a command and reads every result and message it gives, so that an error after progress
// messages is seen; returns the rows of the first result that has columns.
SqlRows readEverything(OdbcConnection& connection, const std::string& text,
                       const StringList& parameters, int timeoutSeconds, Outcome& outcome) {
    const std::unique_ptr<OdbcStatement> statement = connection.statement(timeoutSeconds);
    SqlRows rows;
    bool rowsRead = false;
    OdbcReturn code = statement->execute(text, parameters);
    for (;;) {
        const OdbcRecords records = statement->diagnostics();
        outcome.take(code, records);
        if (connection.isDead()) {
            // Whatever the call returned, nothing more can come.
            outcome.fail(records);
            break;
        }
        if (code == OdbcReturn::NoData)
            break;
        if (code == OdbcReturn::Error &&
            (records.empty() || std::any_of(records.begin(), records.end(), isDriverFailure)))
            break;
        if (code != OdbcReturn::Error && !rowsRead && !statement->columnNames().empty()) {
            rowsRead = true;
            code = readRows(*statement, rows);
            if (code == OdbcReturn::Error)
                continue;
        }
        code = statement->moreResults();
    }
    return rows;
}

} // namespace

template <typename Work>
auto SqlConnection::exclusive(Work&& work) {
    if (m_busy)
        throw std::logic_error("SqlConnection: an operation started while another runs");
    m_busy = true;
    struct Release {
        bool& busy;
        ~Release() { busy = false; }
    } release{m_busy};
    return m_host.runLong(std::forward<Work>(work));
}

SqlConnection::SqlConnection(Host& host, SqlTimeouts timeouts, std::unique_ptr<Odbc> odbc)
    : m_host(host)
    , m_timeouts(timeouts)
    , m_odbc(odbc ? std::move(odbc) : std::make_unique<SystemOdbc>()) {}

SqlConnection::~SqlConnection() = default;

int SqlConnection::OpenWithFallback(const std::string& user, const std::string& password,
                                    const std::string& server) {
    if (OpenSqlLogin(user, password, server) == 0)
        return 0;
    return open(WindowsAuthenticationConnectionString(server), {server, true}, true);
}

int SqlConnection::OpenSqlLogin(const std::string& user, const std::string& password,
                                const std::string& server) {
    return open(SqlLoginConnectionString(user, password, server), {server, user.empty()});
}

void SqlConnection::ExecuteCommand(const std::string& text, const MessageCallback& onMessage) {
    exclusive([&] { run(text, {}, m_timeouts.connectionCommand, onMessage); });
}

void SqlConnection::ExecuteMaintenanceCommand(const std::string& text,
                                              const MessageCallback& onMessage) {
    constexpr int kNoTimeout = 0;
    exclusive([&] { run(text, {}, kNoTimeout, onMessage); });
}

SqlRows SqlConnection::OpenQuery(const std::string& text, const StringList& parameters) {
    return exclusive([&] { return run(text, parameters, m_timeouts.queryCommand, {}); });
}

StringList SqlConnection::ListUserDatabases() {
    StringList names = namesOf(OpenQuery("select name from sysdatabases order by name"));
    names.erase(std::remove_if(names.begin(), names.end(), isSystemOrSample), names.end());
    return names;
}

StringList SqlConnection::ListAllDatabases() {
    return namesOf(OpenQuery("select * from sysdatabases"));
}

void SqlConnection::Close() {
    if (m_busy)
        throw std::logic_error("SqlConnection: closed while an operation runs");
    m_connection.reset();
}

int SqlConnection::open(const std::string& connectionString, ConnectAttempt attempt,
                        bool fallback) {
    Close();
    m_connectionString = connectionString;
    m_attempt = std::move(attempt);
    m_fallback = fallback;
    if (!fallback)
        m_openFailureReason.clear();
    try {
        exclusive([&] { openIfClosed(); });
        return 0;
    } catch (const ConnectError& error) {
        m_openFailureReason = error.reason();
    } catch (const SqlError& error) {
        // No driver, or a value the driver cannot take: never the server's refusal.
        m_openFailureReason = error.what();
    }
    return -1;
}

void SqlConnection::openIfClosed() {
    if (m_connection)
        return;
    if (m_connectionString.empty())
        throw SqlError("No connection to the server has been set up.");
    const std::optional<OdbcDriver> driver = ChooseOdbcDriver(m_odbc->driverNames(), fileExists);
    if (!driver)
        throw SqlError("No ODBC driver for SQL Server is installed (Microsoft's ODBC Driver 18 or "
                       "17 for SQL Server, or FreeTDS).");
    OdbcConnectResult result = m_odbc->connect(
        TranslateToOdbc(m_connectionString, *driver, m_encryption), m_timeouts.connect);
    if (!result.connection) {
        ConnectAttempt attempt = m_attempt;
        attempt.timeoutSeconds = m_timeouts.connect;
        attempt.encryption = m_encryption;
        std::string reason = ConnectFailureReason(result.diagnostics, attempt);
        // Without a Kerberos ticket the fallback fails whatever the cause, and FreeTDS has no
        // other word for it: the SQL login's reason before it is the one the operator needs.
        if (reason.empty() && m_fallback)
            reason = m_openFailureReason;
        const std::string text = ErrorText(result.diagnostics);
        throw ConnectError(
            text.empty() ? "The connection to the server could not be opened." : text, reason);
    }
    m_connection = std::move(result.connection);
}

SqlRows SqlConnection::run(const std::string& text, const StringList& parameters,
                           int timeoutSeconds, const MessageCallback& onMessage) {
    openIfClosed();
    Outcome outcome(onMessage);
    SqlRows rows = readEverything(*m_connection, text, parameters, timeoutSeconds, outcome);
    if (!outcome.failed())
        return rows;
    const bool linkBroken = hasState(outcome.errors(), "08S01") || m_connection->isDead();
    if (linkBroken)
        m_connection.reset(); // the next operation reconnects
    throw SqlError(outcome.errorText(linkBroken), ErrorNumbers(outcome.errors()));
}

} // namespace korvane
