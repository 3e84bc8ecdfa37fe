#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane::sqlstandin {

// How a server with a certificate encrypts: not at all (it has none), the login only (what every
// SQL Server from 2005 on does unless told more), or the whole session ("force encryption").
enum class TlsMode { None, LoginOnly, Forced };
std::optional<TlsMode> parseTlsMode(std::string_view text); // "none", "login-only", "forced"
std::string tlsModeName(TlsMode mode);

// The TLS side of a server generation: TLS 1.2 (2016 to 2022, SQL Server on Linux), TLS 1.0 (2005
// and 2008), and TLS 1.0 with nothing but RC4 and 3DES (an old Windows host), where today's
// clients find no cipher they accept.
enum class TlsProfile { Tls12, Tls10, Rc4And3Des };
std::optional<TlsProfile> parseTlsProfile(std::string_view text); // "tls1.2", "tls1.0", "rc4-3des"

class TlsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server's certificate and key, and the profile's protocol versions and ciphers: loaded once,
// shared by every connection.
class TlsCredentials {
public:
    // Throws TlsError saying which file cannot be used.
    TlsCredentials(const std::string& certificateFile, const std::string& keyFile,
                   TlsProfile profile);
    ~TlsCredentials();
    TlsCredentials(const TlsCredentials&) = delete;
    TlsCredentials& operator=(const TlsCredentials&) = delete;

private:
    friend class TlsSession;
    struct Handles;
    std::unique_ptr<Handles> m_handles;
};

// The bytes beneath a TLS session.
class TlsLink {
public:
    virtual ~TlsLink() = default;
    // At most count bytes, waiting for at least one; 0 when the peer has closed.
    virtual std::size_t pull(char* buffer, std::size_t count) = 0;
    virtual void push(std::string_view bytes) = 0;
    // What was pushed must reach the peer now: the session waits for its answer.
    virtual void flush() {}
};

// The server's side of one TLS session.
class TlsSession {
public:
    // Runs the handshake over link. Throws TlsError when it fails, after the alert that tells the
    // client why; a failure of the link itself comes out as the link threw it.
    TlsSession(const TlsCredentials& credentials, TlsLink& link);
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // Records go over this link from now on.
    void relink(TlsLink& link);
    // At most count decrypted bytes; 0 when the peer has closed.
    std::size_t receive(char* buffer, std::size_t count);
    void send(std::string_view bytes);
    // Decrypted bytes are waiting, so that a read would not block.
    bool hasBufferedBytes() const;
    // The protocol version and cipher suite agreed, for the log.
    std::string description() const;

private:
    struct Transport;
    // Throws what the link threw during the call, else TlsError with what.
    [[noreturn]] void fail(int code, const char* what);

    std::unique_ptr<Transport> m_transport;
    void* m_session = nullptr; // gnutls_session_t
};

} // namespace korvane::sqlstandin
