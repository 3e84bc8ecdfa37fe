#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

namespace korvane::testing {

struct Diagnostic {
    std::string state;
    int native = 0;
    std::string text;
};

// What a statement gave an ODBC client, read the way a client must: every result and message up
// to SQL_NO_DATA.
struct StatementRun {
    bool failed = false;
    std::vector<std::vector<std::string>> rows; // of every result set, one after the other
    std::vector<Diagnostic> diagnostics;        // in the order they arrived
    std::vector<std::string> texts() const;
};

// A plain ODBC client through the FreeTDS driver, for tests of what the driver sees.
class OdbcClient {
public:
    // Throws std::runtime_error with the driver's diagnostics when the connection fails.
    explicit OdbcClient(const std::string& connectionString);
    ~OdbcClient();
    OdbcClient(const OdbcClient&) = delete;
    OdbcClient& operator=(const OdbcClient&) = delete;

    // Runs a statement with text parameters bound as NVARCHAR (FreeTDS sends sp_executesql).
    StatementRun run(const std::string& text, const std::vector<std::string>& parameters = {},
                     int queryTimeoutSeconds = 0);

    // Prepares once and runs once per set of parameters (FreeTDS: sp_prepexec, then sp_execute).
    std::vector<StatementRun>
    runPrepared(const std::string& text,
                const std::vector<std::vector<std::string>>& parameterSets);

    // Step by step: starts the statement and returns as soon as the driver does.
    SQLRETURN start(const std::string& text, int queryTimeoutSeconds = 0);
    SQLRETURN moreResults();
    void cancel();
    std::vector<Diagnostic> takeDiagnostics();

    static std::vector<Diagnostic> diagnosticsOf(SQLSMALLINT type, SQLHANDLE handle);

private:
    void newStatement(int queryTimeoutSeconds);
    void bind(const std::vector<std::string>& parameters);
    StatementRun readAll(SQLRETURN code);
    void readResult(StatementRun& run);

    SQLHENV m_environment = SQL_NULL_HENV;
    SQLHDBC m_connection = SQL_NULL_HDBC;
    SQLHSTMT m_statement = SQL_NULL_HSTMT;
    std::vector<SQLLEN> m_lengths; // bound with the parameters, read by the driver at execution
};

} // namespace korvane::testing
