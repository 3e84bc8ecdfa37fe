#include "tools/sqlstandin/Session.h"

#include "platform/FileError.h"
#include "tools/sqlstandin/Login.h"
#include "tools/sqlstandin/Messages.h"
#include "tools/sqlstandin/OsError.h"
#include "tools/sqlstandin/Parser.h"
#include "tools/sqlstandin/Rpc.h"
#include "tools/sqlstandin/SqlError.h"
#include "tools/sqlstandin/Text.h"

#include <iostream>

namespace korvane::sqlstandin {
namespace {

constexpr std::int32_t kSuccess = 0;
constexpr std::int32_t kFailure = 1;

std::string parameterText(const RpcCall& call, std::size_t index) {
    if (index >= call.parameters.size())
        throw ProtocolError("a procedure call without its statement");
    const Value& value = call.parameters[index].value;
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return {};
}

std::int32_t handleOf(const RpcCall& call, std::size_t index) {
    if (index < call.parameters.size())
        if (const auto* number = std::get_if<std::int64_t>(&call.parameters[index].value))
            return static_cast<std::int32_t>(*number);
    return 0;
}

// The values after the declaration, named as the call names them or else as the declaration
// declares them.
Parameters bindParameters(const RpcCall& call, std::size_t firstValue,
                          const std::string& declaration) {
    const std::vector<std::string> declared = parseParameterNames(declaration);
    Parameters parameters;
    for (std::size_t i = firstValue; i < call.parameters.size(); ++i) {
        const RpcParameter& parameter = call.parameters[i];
        std::string name = parameter.name;
        if (name.empty() && i - firstValue < declared.size())
            name = declared[i - firstValue];
        parameters.emplace_back(name, parameter.value);
    }
    return parameters;
}

} // namespace

Session::Session(int socket, std::uint16_t spid, ServerContext& context)
    : m_context(context)
    , m_channel(socket, spid) {}

void Session::run() {
    try {
        if (logIn())
            serve();
    } catch (const ConnectionClosed&) {
    } catch (const DropConnection&) {
        log("connection dropped by a fault switch");
    } catch (const ProtocolError& error) {
        std::cerr << "sqlstandin: connection " << m_channel.spid() << ": " << error.what() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "sqlstandin: connection " << m_channel.spid() << " ended: " << error.what()
                  << "\n";
    }
    m_channel.shutdown();
}

bool Session::logIn() {
    m_switches = m_context.faults.connectionSwitches();
    const std::optional<LoginRequest> login = readLogin();
    if (!login)
        return false;
    const StatementFaults faults = m_context.faults.take("login");
    pause(faults.delay);
    if (faults.drop)
        throw DropConnection();
    if (faults.failure) {
        refuseLogin({faults.failure->number, 1, 14, faults.failure->text});
        return false;
    }
    if (login->integratedSecurity) {
        refuseLogin(messages::untrustedDomain());
        return false;
    }
    if (m_context.faults.refusesLogins() ||
        !m_context.logins.accepts(login->userName, login->password)) {
        refuseLogin(messages::loginFailed(login->userName));
        return false;
    }
    const std::string wanted = login->database.empty() ? "master" : login->database;
    const auto database = m_context.state.catalogue.find(wanted);
    if (!database) {
        refuseLogin(messages::loginFailed(login->userName),
                    {messages::cannotOpenLoginDatabase(wanted)});
        return false;
    }
    acceptLogin(database->name);
    return true;
}

std::optional<LoginRequest> Session::readLogin() {
    auto request = m_channel.read();
    if (request && request->type == packet::kPrelogin) {
        answerPrelogin(request->payload);
        request = m_channel.read();
    }
    if (!request)
        return std::nullopt;
    if (request->type != packet::kLogin7)
        throw ProtocolError("the client did not begin with a login");
    LoginRequest login = parseLogin(request->payload);
    const auto agreed = agreedTdsVersion(m_context.state.release, login.tdsVersion);
    if (!agreed)
        throw ProtocolError("the client speaks a TDS version older than 7.1");
    m_tdsVersion = *agreed;
    m_channel.setPacketSize(login.packetSize);
    m_tokens = std::make_unique<TokenWriter>(m_tdsVersion, m_context.serverName);
    log("login of '" + login.userName + "' from " + login.hostName + " (" + login.application +
        ")");
    return login;
}

TlsMode Session::tlsMode() const {
    const TlsMode mode = m_switches.tls.value_or(m_context.tlsMode);
    if (mode != TlsMode::None && !m_context.tlsCredentials) {
        std::cerr << "sqlstandin: tls " << tlsModeName(mode)
                  << " needs --certificate and --key; answering without TLS\n";
        return TlsMode::None;
    }
    return mode;
}

void Session::answerPrelogin(const std::string& prelogin) {
    const std::uint8_t reply = encryptionReply(tlsMode(), clientEncryption(prelogin));
    m_channel.write(preloginReply(m_context.state.release, reply), true);
    if (reply == encryption::kNotSupported)
        return;
    // A server that can encrypt takes no login in the clear: the handshake comes first.
    const bool wholeSession = reply != encryption::kOff;
    const std::string agreed = m_channel.startTls(*m_context.tlsCredentials, wholeSession);
    log(agreed + (wholeSession ? ", the whole session encrypted" : ", the login encrypted"));
}

void Session::acceptLogin(const std::string& database) {
    m_database = database;
    const std::string packetSize = std::to_string(m_channel.packetSize());
    m_tokens->envChange(EnvChange::Database, m_database, "master");
    m_tokens->message(messages::changedDatabase(m_database, 2), 1);
    m_tokens->collationChange();
    m_tokens->envChange(EnvChange::Language, "us_english", "");
    m_tokens->message(messages::changedLanguage(), 1);
    m_tokens->loginAck(m_context.state.release);
    m_tokens->envChange(EnvChange::PacketSize, packetSize, packetSize);
    m_tokens->done(DoneKind::Done, 0, 0);
    flush(true);
}

void Session::refuseLogin(const ServerMessage& reason, const std::vector<ServerMessage>& before) {
    for (const ServerMessage& message : before)
        m_tokens->message(message, 1);
    m_tokens->message(reason, 1);
    m_tokens->done(DoneKind::Done, done::kError, 0);
    flush(true);
    log("login refused: " + reason.text);
    // SQL Server 2000 leaves the connection to the client after refusing the login.
    if (m_switches.keepOpenAfterRefusal)
        m_channel.waitUntilClosed();
}

void Session::serve() {
    while (const auto request = m_channel.read()) {
        switch (request->type) {
        case packet::kSqlBatch:
            runBatchRequest(request->payload);
            break;
        case packet::kRpc:
            runRpcRequest(request->payload);
            break;
        case packet::kAttention:
            // The statement it meant had already ended.
            m_tokens->done(DoneKind::Done, done::kAttention, 0);
            flush(true);
            break;
        default:
            // The whole request has been read, so the connection can go on after the error.
            refuseRequest("a request of type " + std::to_string(request->type) +
                          ", which the stand-in does not serve");
        }
    }
}

void Session::runBatchRequest(const std::string& payload) {
    ByteReader reader(payload);
    if (hasAllHeaders(m_tdsVersion))
        skipAllHeaders(reader);
    const std::string text = utf16ToUtf8(reader.bytes(reader.remaining()));
    log("batch: " + text);
    m_scope = Scope::Batch;
    if (runStatements(text, {}, Scope::Batch))
        flush(true);
}

bool Session::runStatements(const std::string& text, const Parameters& parameters, Scope scope) {
    m_scope = scope;
    std::vector<ParsedStatement> statements;
    try {
        statements = parseBatch(text);
    } catch (const SqlError& error) {
        m_line = error.line();
        sendErrors(error);
        endStatement({}, true, true, scope);
        return true;
    }
    if (statements.empty() && scope == Scope::Batch)
        m_tokens->done(DoneKind::Done, 0, 0);
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const ParsedStatement& parsed = statements[i];
        const bool last = i + 1 == statements.size();
        m_line = parsed.line;
        try {
            const std::optional<Outcome> outcome = runOne(parsed.statement, parameters);
            endStatement(outcome.value_or(Outcome{}), !outcome, last, scope);
        } catch (const Cancelled&) {
            acknowledgeAttention();
            return false;
        }
    }
    return true;
}

std::optional<Outcome> Session::runOne(const Statement& statement, const Parameters& parameters) {
    try {
        Execution execution{m_context.state,  *this,
                            parameters,       m_database,
                            m_channel.spid(), m_context.faults.take(statementKind(statement))};
        return execute(statement, execution);
    } catch (const SqlError& error) {
        sendErrors(error);
    } catch (const FileError& error) {
        // The state folder could not be written (a full disk): the statement fails, the
        // catalogue stays as it was.
        message(messages::operatingSystemError(describeOsError(error.errorNumber(), error.path()),
                                               error.path()));
    }
    return std::nullopt;
}

void Session::acknowledgeAttention() {
    log("statement cancelled by an attention");
    m_tokens->done(DoneKind::Done, done::kAttention, 0);
    flush(true);
}

void Session::sendErrors(const SqlError& error) {
    for (const ServerMessage& message : error.messages())
        this->message(message);
}

void Session::endStatement(const Outcome& outcome, bool failed, bool last, Scope scope) {
    std::uint16_t status = failed ? done::kError : 0;
    if (outcome.rows)
        status |= done::kCount;
    const std::uint64_t rows = outcome.rows.value_or(0);
    if (scope == Scope::Procedure) {
        m_tokens->done(DoneKind::DoneInProc, status | done::kMore, outcome.command, rows);
        return;
    }
    if (!last)
        status |= done::kMore;
    if (outcome.procedure) {
        m_tokens->returnStatus(kSuccess);
        m_tokens->done(DoneKind::DoneProc, status, outcome.command, rows);
    } else {
        m_tokens->done(DoneKind::Done, status, outcome.command, rows);
    }
}

void Session::endProcedure(bool failed, bool last) {
    m_tokens->returnStatus(failed ? kFailure : kSuccess);
    std::uint16_t status = failed ? done::kError : 0;
    if (!last)
        status |= done::kMore;
    m_tokens->done(DoneKind::DoneProc, status, 0);
}

void Session::refuseRequest(const std::string& reason) {
    log("request refused: " + reason);
    m_tokens->message(messages::malformedRequest(reason), 1);
    m_tokens->done(DoneKind::Done, done::kError, 0);
    flush(true);
}

void Session::runRpcRequest(const std::string& payload) {
    std::vector<RpcCall> calls;
    try {
        calls = parseRpc(payload, hasAllHeaders(m_tdsVersion));
    } catch (const ProtocolError& error) {
        refuseRequest(error.what());
        return;
    }
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (!runCall(calls[i], i + 1 == calls.size()))
            return;
    flush(true);
}

bool Session::runCall(const RpcCall& call, bool last) {
    if (call.procedureId == procedure::kExecuteSql ||
        (!call.procedureId && sameName(call.procedureName, "sp_executesql"))) {
        const std::string statement = parameterText(call, 0);
        const std::string declaration = call.parameters.size() > 1 ? parameterText(call, 1) : "";
        log("sp_executesql: " + statement);
        if (!runStatements(statement, bindParameters(call, 2, declaration), Scope::Procedure))
            return false;
        endProcedure(false, last);
        return true;
    }
    if (call.procedureId)
        return runPrepared(call, last);
    return runNamedProcedure(call, last);
}

bool Session::runPrepared(const RpcCall& call, bool last) {
    switch (*call.procedureId) {
    case procedure::kPrepareExecute:
    case procedure::kPrepare: {
        const std::int32_t handle = m_nextHandle++;
        m_prepared[handle] = {parameterText(call, 1), parameterText(call, 2)};
        log("prepare " + std::to_string(handle) + ": " + m_prepared[handle].statement);
        if (*call.procedureId == procedure::kPrepareExecute &&
            !runStatements(m_prepared[handle].statement,
                           bindParameters(call, 3, m_prepared[handle].declaration),
                           Scope::Procedure))
            return false;
        m_tokens->returnStatus(kSuccess);
        m_tokens->returnValue(0, call.parameters.front().name, handle);
        m_tokens->done(DoneKind::DoneProc, last ? 0 : done::kMore, 0);
        return true;
    }
    case procedure::kExecute: {
        const auto found = m_prepared.find(handleOf(call, 0));
        if (found == m_prepared.end()) {
            message({8179, 5, 16,
                     "Could not find prepared statement with handle " +
                         std::to_string(handleOf(call, 0)) + "."});
            endProcedure(true, last);
            return true;
        }
        if (!runStatements(found->second.statement,
                           bindParameters(call, 1, found->second.declaration), Scope::Procedure))
            return false;
        endProcedure(false, last);
        return true;
    }
    case procedure::kUnprepare:
        m_prepared.erase(handleOf(call, 0));
        endProcedure(false, last);
        return true;
    default:
        message(messages::procedureNotFound("#" + std::to_string(*call.procedureId)));
        endProcedure(true, last);
        return true;
    }
}

bool Session::runNamedProcedure(const RpcCall& call, bool last) {
    ExecuteStatement statement;
    statement.procedure = call.procedureName;
    Parameters parameters;
    for (std::size_t i = 0; i < call.parameters.size(); ++i) {
        const std::string variable = "@rpc" + std::to_string(i);
        parameters.emplace_back(variable, call.parameters[i].value);
        Argument argument{std::nullopt, {Operand::Kind::Variable, variable}};
        if (!call.parameters[i].name.empty())
            argument.name = call.parameters[i].name;
        statement.arguments.push_back(argument);
    }
    log("procedure " + call.procedureName);
    m_scope = Scope::Procedure;
    try {
        endProcedure(!runOne(statement, parameters), last);
    } catch (const Cancelled&) {
        acknowledgeAttention();
        return false;
    }
    return true;
}

void Session::flush(bool endOfMessage) {
    m_channel.write(m_tokens->take(), endOfMessage);
}

void Session::log(const std::string& text) const {
    if (m_context.verbose)
        std::cerr << "sqlstandin: [" << m_channel.spid() << "] " << text << "\n";
}

void Session::message(const ServerMessage& message) {
    m_tokens->message(message, m_line);
}

void Session::results(const ResultSet& results) {
    m_tokens->resultSet(results);
}

void Session::progress(const ServerMessage& message) {
    m_tokens->message(message, m_line);
    m_tokens->done(m_scope == Scope::Procedure ? DoneKind::DoneInProc : DoneKind::Done, done::kMore,
                   0);
    flush(false);
}

void Session::databaseChanged(const std::string& to, const std::string& from) {
    m_tokens->envChange(EnvChange::Database, to, from);
}

void Session::checkpoint() {
    if (m_channel.attentionWithin(std::chrono::milliseconds(0)))
        throw Cancelled();
}

void Session::pause(std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        if (m_channel.attentionWithin(left))
            throw Cancelled();
    }
}

} // namespace korvane::sqlstandin
