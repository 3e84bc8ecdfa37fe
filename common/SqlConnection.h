#pragma once

#include "common/ConnectFailure.h"
#include "common/Odbc.h"
#include "common/SqlEncryption.h"
#include "common/SqlRow.h"
#include "common/StringList.h"
#include "platform/Host.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace korvane {

// How long the connection waits, in seconds (0: for ever).
struct SqlTimeouts {
    int connect = 0;           // for a connection to open
    int connectionCommand = 0; // for a command (ExecuteCommand)
    int queryCommand = 0;      // for a query or a listing

    static SqlTimeouts console() { return {999, 999, 999}; }
    static SqlTimeouts restoreTool() { return {3600, 3600, 3600}; }
};

// A program's one connection to its SQL Server, always in "master". Closed at creation; opened by
// the two Open calls and, with the connection string set last, by any command or listing that
// finds it closed. Every server round trip runs through the host's long operation, so the window
// stays alive meanwhile. One operation at a time.
class SqlConnection {
public:
    // Receives each informational message of a command (progress, completion) as it arrives. It
    // runs inside the long operation, on whatever thread the host runs that on.
    using MessageCallback = std::function<void(const std::string& message)>;

    // odbc defaults to the system's driver manager.
    SqlConnection(Host& host, SqlTimeouts timeouts, std::unique_ptr<Odbc> odbc = nullptr);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // A SQL Server login, and when that fails for any reason, Windows authentication to the same
    // server, whose string then stays set. 0 when a connection is open, -1 when neither opened.
    // Errors are dropped.
    int OpenWithFallback(const std::string& user, const std::string& password,
                         const std::string& server);
    // A SQL Server login only; its string stays set either way. 0 or -1; errors are dropped.
    int OpenSqlLogin(const std::string& user, const std::string& password,
                     const std::string& server);
    // Why the last of these two calls returned -1, in one line for the operator: empty when the
    // server refused the login. After a fallback it is the SQL login's reason unless Windows
    // authentication found another, since it fails anyway where no Kerberos ticket is at hand;
    // a command that opens the fallback's connection again adds the same line to its error.
    const std::string& openFailureReason() const { return m_openFailureReason; }

    // How every later open encrypts (backup.ini's "Criptare").
    void setEncryption(SqlEncryption encryption) { m_encryption = encryption; }

    // Runs one command to its end, all its results and messages read; rows are discarded. Throws
    // SqlError with the server's text when the command (or the open before it) fails; a failed
    // command leaves the connection open unless the link to the server broke, in which case the
    // next operation reconnects.
    void ExecuteCommand(const std::string& text, const MessageCallback& onMessage = {});
    // The same for a maintenance command (shrink, backup, restore, create, drop), without a
    // command time-out: such a command may rightly stay silent for hours, and the driver counts
    // its time-out per read, so any limit would end a healthy command on a large database.
    void ExecuteMaintenanceCommand(const std::string& text, const MessageCallback& onMessage = {});
    // The rows of a query's first result. Each "?" in text stands for one parameter, passed as a
    // Unicode text apart from the command. Throws SqlError as ExecuteCommand does.
    SqlRows OpenQuery(const std::string& text, const StringList& parameters = {});

    // The server's databases by name, without master, model, msdb, Northwind, pubs and tempdb.
    StringList ListUserDatabases();
    // Every database of the server, in the server's order.
    StringList ListAllDatabases();

    void Close();
    bool isOpen() const { return m_connection != nullptr; }
    // An operation runs: the connection can neither start another nor close.
    bool isBusy() const { return m_busy; }

    // Asks the server to stop the command or query under way, from any thread: that operation
    // then throws SqlError and leaves the connection closed, for the next one to reconnect.
    // Nothing happens when none is under way, to a connection being opened, or before the command
    // has waited a second for the server's answer (the driver cannot take a cancel while it sends
    // the command): a caller that must end the command asks again.
    void Cancel();

private:
    class RunningStatement;

    int open(const std::string& connectionString, ConnectAttempt attempt, bool fallback = false);
    void openIfClosed();
    SqlRows run(const std::string& text, const StringList& parameters, int timeoutSeconds,
                const MessageCallback& onMessage);
    template <typename Work>
    auto exclusive(Work&& work);

    Host& m_host;
    SqlTimeouts m_timeouts;
    std::unique_ptr<Odbc> m_odbc;
    std::string m_connectionString; // the OLE DB form set last; it holds the password
    ConnectAttempt m_attempt;       // what that string tries
    bool m_fallback = false;        // it is OpenWithFallback's second string
    std::string m_openFailureReason;
    SqlEncryption m_encryption = SqlEncryption::WhenOffered;
    std::unique_ptr<OdbcConnection> m_connection;
    bool m_busy = false;
    std::mutex m_runningMutex;
    RunningStatement* m_running = nullptr; // the statement of the round trip under way
};

} // namespace korvane
