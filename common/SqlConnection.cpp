#include "common/SqlConnection.h"

#include "common/OdbcConnectionString.h"
#include "common/OleDbConnectionString.h"
#include "common/SqlError.h"
#include "common/SystemOdbc.h"
#include "platform/AsciiText.h"
#include "platform/FileIO.h"
#include "platform/ScopedFlag.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>

namespace korvane {
namespace {

constexpr std::array<std::string_view, 6> kSystemAndSampleDatabases{"MASTER",    "MODEL", "MSDB",
                                                                    "NORTHWIND", "PUBS",  "TEMPDB"};

bool isSystemOrSample(const std::string& name) {
    const std::string upper = asciiUpperCase(name);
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
            if (!isInformational(record))
                m_errors.push_back(record);
            else if (m_onMessage)
                m_onMessage(messageTextOf(record));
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
        std::string text = errorTextOf(m_errors);
        // FreeTDS reports a connection cut in mid-command only as a note ("Unexpected EOF").
        for (const OdbcRecord& record : m_failingCall)
            if (text.empty() && isInformational(record))
                text = messageTextOf(record);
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
SqlRows readEverything(OdbcConnection& connection, OdbcStatement& statement,
                       const std::string& text, const StringList& parameters, Outcome& outcome) {
    SqlRows rows;
    bool rowsRead = false;
    OdbcReturn code = statement.execute(text, parameters);
    for (;;) {
        const OdbcRecords records = statement.diagnostics();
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
        if (code != OdbcReturn::Error && !rowsRead && !statement.columnNames().empty()) {
            rowsRead = true;
            code = readRows(statement, rows);
            if (code == OdbcReturn::Error)
                continue;
        }
        code = statement.moreResults();
    }
    return rows;
}

} // namespace

// The statement of the round trip under way, as Cancel reaches it. FreeTDS takes a cancel from
// another thread safely only while a call waits for the server's answer: one that comes while
// SQLExecDirect writes its request, or between two calls, corrupts its state or hangs it. So a
// cancel goes only to a call under way, and to SQLExecDirect only once it has waited a while.
class SqlConnection::RunningStatement : public OdbcStatement {
public:
    static constexpr std::chrono::milliseconds kRequestWritten{1000};

    RunningStatement(SqlConnection& connection, OdbcStatement& statement)
        : m_connection(connection)
        , m_statement(statement) {
        const std::lock_guard lock(m_connection.m_runningMutex);
        m_connection.m_running = this;
    }
    ~RunningStatement() override {
        const std::lock_guard lock(m_connection.m_runningMutex);
        m_connection.m_running = nullptr;
    }
    RunningStatement(const RunningStatement&) = delete;
    RunningStatement& operator=(const RunningStatement&) = delete;

    OdbcReturn execute(const std::string& text, const StringList& parameters) override {
        return waiting(kRequestWritten, [&] { return m_statement.execute(text, parameters); });
    }
    OdbcReturn moreResults() override {
        return waiting(kAtOnce, [&] { return m_statement.moreResults(); });
    }
    StringList columnNames() override { return m_statement.columnNames(); }
    OdbcReturn fetch() override {
        return waiting(kAtOnce, [&] { return m_statement.fetch(); });
    }
    std::optional<std::string> text(std::size_t column) override {
        return m_statement.text(column);
    }
    OdbcRecords diagnostics() override { return m_statement.diagnostics(); }
    // Under the connection's lock, so the call cannot end meanwhile.
    void cancel() override {
        if (!m_cancellableFrom || std::chrono::steady_clock::now() < *m_cancellableFrom)
            return;
        m_statement.cancel();
        m_cancelled = true;
    }
    // A cancel was sent; the driver does not always say so in its diagnostics.
    bool cancelled() {
        const std::lock_guard lock(m_connection.m_runningMutex);
        return m_cancelled;
    }

private:
    using Moment = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::milliseconds kAtOnce{0};

    template <typename Call>
    OdbcReturn waiting(std::chrono::milliseconds settling, Call&& call) {
        setCancellableFrom(std::chrono::steady_clock::now() + settling);
        try {
            const OdbcReturn code = call();
            setCancellableFrom(std::nullopt);
            return code;
        } catch (...) {
            setCancellableFrom(std::nullopt);
            throw;
        }
    }
    void setCancellableFrom(std::optional<Moment> moment) {
        const std::lock_guard lock(m_connection.m_runningMutex);
        m_cancellableFrom = moment;
    }

    SqlConnection& m_connection;
    OdbcStatement& m_statement;
    std::optional<Moment> m_cancellableFrom; // while a call is under way
    bool m_cancelled = false;
};

template <typename Work>
auto SqlConnection::exclusive(Work&& work) {
    if (m_busy)
        throw std::logic_error("SqlConnection: an operation started while another runs");
    const ScopedFlag busy(m_busy);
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
    return open(windowsAuthenticationConnectionString(server), {server, true}, true);
}

int SqlConnection::OpenSqlLogin(const std::string& user, const std::string& password,
                                const std::string& server) {
    return open(sqlLoginConnectionString(user, password, server), {server, user.empty()});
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

void SqlConnection::Cancel() {
    const std::lock_guard lock(m_runningMutex);
    if (m_running)
        m_running->cancel();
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
        translateToOdbc(m_connectionString, *driver, m_encryption), m_timeouts.connect);
    if (!result.connection) {
        ConnectAttempt attempt = m_attempt;
        attempt.timeoutSeconds = m_timeouts.connect;
        attempt.encryption = m_encryption;
        std::string reason = connectFailureReason(result.diagnostics, attempt);
        // Without a Kerberos ticket the fallback fails whatever the cause, and FreeTDS has no
        // other word for it: the SQL login's reason before it is the one the operator needs.
        if (reason.empty() && m_fallback)
            reason = m_openFailureReason;
        const std::string text = errorTextOf(result.diagnostics);
        throw ConnectError(
            text.empty() ? "The connection to the server could not be opened." : text, reason);
    }
    m_connection = std::move(result.connection);
}

SqlRows SqlConnection::run(const std::string& text, const StringList& parameters,
                           int timeoutSeconds, const MessageCallback& onMessage) {
    openIfClosed();
    Outcome outcome(onMessage);
    SqlRows rows;
    bool cancelled = false;
    {
        const std::unique_ptr<OdbcStatement> statement = m_connection->statement(timeoutSeconds);
        RunningStatement running(*this, *statement);
        rows = readEverything(*m_connection, running, text, parameters, outcome);
        cancelled = running.cancelled();
    }
    if (!outcome.failed())
        return rows;
    const bool linkBroken = hasState(outcome.errors(), "08S01") || m_connection->isDead();
    // A cancel that crossed the command's end would cancel the next one: reconnect instead.
    if (linkBroken || cancelled)
        m_connection.reset(); // the next operation reconnects
    if (cancelled)
        throw SqlError("The command was cancelled.");
    throw SqlError(outcome.errorText(linkBroken), errorNumbersOf(outcome.errors()));
}

} // namespace korvane
