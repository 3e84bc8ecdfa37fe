#include "tests/sqlstandin/OdbcClient.h"

#include <stdexcept>

namespace korvane::testing {
namespace {

bool succeeded(SQLRETURN code) {
    return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO;
}

std::string joined(const std::vector<Diagnostic>& diagnostics) {
    std::string text;
    for (const Diagnostic& diagnostic : diagnostics)
        text += "[" + diagnostic.state + "] " + diagnostic.text + "\n";
    return text;
}

} // namespace

std::vector<std::string> StatementRun::texts() const {
    std::vector<std::string> texts;
    for (const Diagnostic& diagnostic : diagnostics)
        texts.push_back(diagnostic.text);
    return texts;
}

std::vector<Diagnostic> OdbcClient::diagnosticsOf(SQLSMALLINT type, SQLHANDLE handle) {
    std::vector<Diagnostic> diagnostics;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[2048] = {};
        SQLSMALLINT length = 0;
        if (!succeeded(
                SQLGetDiagRec(type, handle, record, state, &native, text, sizeof text, &length)))
            return diagnostics;
        std::string message(reinterpret_cast<char*>(text));
        // FreeTDS puts its name and the server's before the server's text.
        const std::string prefix = "[FreeTDS][SQL Server]";
        if (message.rfind(prefix, 0) == 0)
            message.erase(0, prefix.size());
        diagnostics.push_back({reinterpret_cast<char*>(state), static_cast<int>(native), message});
    }
}

OdbcClient::OdbcClient(const std::string& connectionString) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment);
    SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                  0);
    SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection);
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN code =
        SQLDriverConnect(m_connection, nullptr,
                         reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str())),
                         SQL_NTS, out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    if (!succeeded(code)) {
        const std::string reason = joined(diagnosticsOf(SQL_HANDLE_DBC, m_connection));
        SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
        throw std::runtime_error("cannot connect: " + reason);
    }
}

OdbcClient::~OdbcClient() {
    if (m_statement != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
    SQLDisconnect(m_connection);
    SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
    SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
}

void OdbcClient::newStatement(int queryTimeoutSeconds) {
    if (m_statement != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
    SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement);
    SQLSetStmtAttr(m_statement, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(queryTimeoutSeconds)), 0);
}

SQLRETURN OdbcClient::start(const std::string& text, int queryTimeoutSeconds) {
    newStatement(queryTimeoutSeconds);
    return SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())),
                         SQL_NTS);
}

SQLRETURN OdbcClient::moreResults() {
    return SQLMoreResults(m_statement);
}

void OdbcClient::cancel() {
    SQLCancel(m_statement);
}

std::vector<Diagnostic> OdbcClient::takeDiagnostics() {
    return diagnosticsOf(SQL_HANDLE_STMT, m_statement);
}

void OdbcClient::readResult(StatementRun& run) {
    SQLSMALLINT columns = 0;
    SQLNumResultCols(m_statement, &columns);
    if (columns == 0)
        return;
    for (;;) {
        const SQLRETURN fetched = SQLFetch(m_statement);
        if (!succeeded(fetched)) {
            if (fetched == SQL_ERROR)
                run.failed = true;
            return;
        }
        std::vector<std::string> row;
        for (SQLSMALLINT column = 1; column <= columns; ++column) {
            char value[4096] = {};
            SQLLEN length = 0;
            SQLGetData(m_statement, column, SQL_C_CHAR, value, sizeof value, &length);
            row.emplace_back(length == SQL_NULL_DATA ? "NULL" : value);
        }
        run.rows.push_back(std::move(row));
    }
}

void OdbcClient::bind(const std::vector<std::string>& parameters) {
    m_lengths.assign(parameters.size(), SQL_NTS);
    SQLFreeStmt(m_statement, SQL_RESET_PARAMS);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        SQLBindParameter(m_statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR,
                         SQL_WVARCHAR, 128, 0, const_cast<char*>(parameters[i].c_str()), 0,
                         &m_lengths[i]);
}

StatementRun OdbcClient::run(const std::string& text, const std::vector<std::string>& parameters,
                             int queryTimeoutSeconds) {
    newStatement(queryTimeoutSeconds);
    bind(parameters);
    return readAll(SQLExecDirect(
        m_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS));
}

std::vector<StatementRun>
OdbcClient::runPrepared(const std::string& text,
                        const std::vector<std::vector<std::string>>& parameterSets) {
    newStatement(0);
    SQLPrepare(m_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS);
    std::vector<StatementRun> runs;
    for (const std::vector<std::string>& parameters : parameterSets) {
        bind(parameters);
        runs.push_back(readAll(SQLExecute(m_statement)));
        SQLFreeStmt(m_statement, SQL_CLOSE);
    }
    return runs;
}

StatementRun OdbcClient::readAll(SQLRETURN code) {
    StatementRun run;
    // After a lost connection FreeTDS answers every later call with the same error: one of them
    // is enough.
    std::string lastError;
    for (;;) {
        const auto arrived = takeDiagnostics();
        run.diagnostics.insert(run.diagnostics.end(), arrived.begin(), arrived.end());
        if (code == SQL_NO_DATA || code == SQL_INVALID_HANDLE)
            return run;
        if (code == SQL_ERROR) {
            run.failed = true;
            const std::string error = arrived.empty() ? std::string() : arrived.front().text;
            if (error == lastError)
                return run;
            lastError = error;
        } else {
            readResult(run);
        }
        code = SQLMoreResults(m_statement);
    }
}

} // namespace korvane::testing
