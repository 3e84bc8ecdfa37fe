#pragma once

#include "tools/sqlstandin/Execution.h"
#include "tools/sqlstandin/Faults.h"
#include "tools/sqlstandin/Login.h"
#include "tools/sqlstandin/Logins.h"
#include "tools/sqlstandin/PacketChannel.h"
#include "tools/sqlstandin/Rpc.h"
#include "tools/sqlstandin/SqlError.h"
#include "tools/sqlstandin/Tokens.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace korvane::sqlstandin {

// What every connection shares.
struct ServerContext {
    ServerState state;
    FaultSwitches& faults;
    Logins& logins;
    std::string serverName;
    bool verbose = false;
    // The certificate for TLS (none: the server cannot encrypt) and the mode when the control
    // file names none.
    std::shared_ptr<const TlsCredentials> tlsCredentials = nullptr;
    TlsMode tlsMode = TlsMode::None;
};

// One client connection, from PRELOGIN to the client's leaving.
class Session : private Reply {
public:
    Session(int socket, std::uint16_t spid, ServerContext& context);

    // Serves the connection until the client leaves, a fault switch drops it or the server
    // stops; the socket is shut down at the end (its owner closes it).
    void run();

private:
    // Where a statement's DONE goes: a batch, or inside a procedure called by RPC.
    enum class Scope { Batch, Procedure };

    bool logIn();
    // PRELOGIN, if the client sends one, and LOGIN7; nothing when the client left.
    std::optional<LoginRequest> readLogin();
    // Answers PRELOGIN, and runs the TLS handshake when the answer calls for one.
    void answerPrelogin(const std::string& prelogin);
    // The control file's mode, else the command line's; none without a certificate.
    TlsMode tlsMode() const;
    void acceptLogin(const std::string& database);
    void refuseLogin(const ServerMessage& reason, const std::vector<ServerMessage>& before = {});
    void serve();
    // Answers a request the stand-in cannot read with an error; the connection goes on.
    void refuseRequest(const std::string& reason);
    void runBatchRequest(const std::string& payload);
    void runRpcRequest(const std::string& payload);
    // Runs a batch's statements; false when an attention ended it.
    bool runStatements(const std::string& text, const Parameters& parameters, Scope scope);
    // Runs one statement with the fault switches of its kind; nothing when it failed, its
    // messages sent.
    std::optional<Outcome> runOne(const Statement& statement, const Parameters& parameters);
    void acknowledgeAttention();
    void endStatement(const Outcome& outcome, bool failed, bool last, Scope scope);
    void sendErrors(const SqlError& error);
    bool runCall(const RpcCall& call, bool last);
    bool runPrepared(const RpcCall& call, bool last);
    bool runNamedProcedure(const RpcCall& call, bool last);
    void endProcedure(bool failed, bool last);
    void flush(bool endOfMessage);
    void log(const std::string& text) const;

    // Reply
    void message(const ServerMessage& message) override;
    void results(const ResultSet& results) override;
    void progress(const ServerMessage& message) override;
    void databaseChanged(const std::string& to, const std::string& from) override;
    void checkpoint() override;
    void pause(std::chrono::milliseconds duration) override;

    ServerContext& m_context;
    PacketChannel m_channel;
    std::unique_ptr<TokenWriter> m_tokens;
    std::uint32_t m_tdsVersion = 0;
    std::string m_database = "master";
    int m_line = 1;
    Scope m_scope = Scope::Batch;
    struct Prepared {
        std::string declaration;
        std::string statement;
    };
    std::map<std::int32_t, Prepared> m_prepared;
    std::int32_t m_nextHandle = 1;
    ConnectionSwitches m_switches;
};

} // namespace korvane::sqlstandin
