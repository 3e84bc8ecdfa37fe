#pragma once

#include "tools/sqlstandin/Catalogue.h"
#include "tools/sqlstandin/Faults.h"
#include "tools/sqlstandin/ResultSet.h"
#include "tools/sqlstandin/ServerMessage.h"
#include "tools/sqlstandin/ServerVersion.h"
#include "tools/sqlstandin/Statements.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvane::sqlstandin {

// The client sent an attention: the statement stops and the batch ends.
class Cancelled : public std::runtime_error {
public:
    Cancelled()
        : std::runtime_error("cancelled by the client") {}
};

// A fault switch drops the connection in the middle of a statement.
class DropConnection : public std::runtime_error {
public:
    DropConnection()
        : std::runtime_error("connection dropped by a fault switch") {}
};

// What a statement sends back, in the order it sends it.
class Reply {
public:
    virtual ~Reply() = default;
    virtual void message(const ServerMessage& message) = 0;
    virtual void results(const ResultSet& results) = 0;
    // A message that must reach the client while the statement still runs.
    virtual void progress(const ServerMessage& message) = 0;
    virtual void databaseChanged(const std::string& to, const std::string& from) = 0;
    // Throws Cancelled when the client sent an attention.
    virtual void checkpoint() = 0;
    // Waits, and throws Cancelled when an attention comes meanwhile.
    virtual void pause(std::chrono::milliseconds duration) = 0;
};

// What the whole server shares.
struct ServerState {
    Release release;
    Catalogue& catalogue;
};

// The parameters of a request, by name with its "@".
using Parameters = std::vector<std::pair<std::string, Value>>;

// Everything one statement runs with.
struct Execution {
    const ServerState& server;
    Reply& reply;
    const Parameters& parameters;
    std::string& database; // the connection's current database
    std::uint16_t spid;
    StatementFaults faults;
};

// How a statement ended, for its DONE token.
struct Outcome {
    std::uint16_t command = 0;
    std::optional<std::uint64_t> rows;
    bool procedure = false; // ends with RETURNSTATUS and DONEPROC
};

// The name a statement kind has in the control file.
std::string statementKind(const Statement& statement);
// Runs one statement; throws SqlError with the server's messages when it fails.
Outcome execute(const Statement& statement, Execution& execution);

// Resolving operands against the request's parameters. A variable that the request does not
// declare throws SqlError.
const Value& parameterValue(const Operand& variable, const Execution& execution);
std::string textOf(const Operand& operand, const Execution& execution);
std::optional<std::int64_t> numberOf(const Operand& operand, const Execution& execution);

} // namespace korvane::sqlstandin
