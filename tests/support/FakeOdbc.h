#pragma once

#include "common/Odbc.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::testing {

// A driver that stands in for ODBC in unit tests: it opens the connections a test allows, answers
// each command with the results a test scripts, and records what it was asked. It must outlive
// the Odbc objects it hands out.
class FakeOdbc {
public:
    // One result of a command, as one call (SQLExecDirect, then each SQLMoreResults) gives it.
    struct Result {
        OdbcReturn code = OdbcReturn::Success;
        OdbcRecords records;
        StringList columns;
        std::vector<std::vector<std::optional<std::string>>> rows;
        bool breaksLink = false; // the link to the server breaks as this result comes
    };
    using Reply = std::vector<Result>;

    struct Connect {
        std::string connectionString;
        int timeoutSeconds;
    };
    struct Execution {
        std::string text;
        StringList parameters;
        int timeoutSeconds;
        int connection; // which connect opened it, from 0
    };

    // The drivers the driver manager lists.
    StringList drivers{"FreeTDS"};
    // Whether a connection string opens; every one does unless a test says otherwise.
    std::function<bool(const std::string& connectionString)> accepts;
    // What a refused connect reports.
    OdbcRecords refusal{{"42000", 18456, "[FreeTDS][SQL Server]Login failed for user 'sa'."},
                        {"08001", 0, "[FreeTDS][SQL Server]Unable to connect to data source"}};
    // The answer to each command; one plain success unless a test says otherwise.
    std::function<Reply(const std::string& text, const StringList& parameters)> reply;

    std::unique_ptr<Odbc> odbc();

    const std::vector<Connect>& connects() const { return m_connects; }
    const std::vector<Execution>& executions() const { return m_executions; }
    // Connections opened and not yet closed.
    int openConnections() const { return m_open; }
    // The open connections find their link broken.
    void breakLinks();

    // Building blocks for replies.
    static Result message(const std::string& text);
    static Result error(const std::string& state, long nativeError, const std::string& text);
    static Result rows(StringList columns,
                       std::vector<std::vector<std::optional<std::string>>> rows);

private:
    class Driver;
    class Connection;
    class Statement;

    std::vector<Connect> m_connects;
    std::vector<Execution> m_executions;
    int m_open = 0;
    int m_linksBroken = 0; // connections opened before this many connects are broken
};

} // namespace korvane::testing
