#include "tools/sqlstandin/TlsSession.h"

#include <cerrno>
#include <gnutls/gnutls.h>
#include <utility>

namespace korvane::sqlstandin {
namespace {

// TLS 1.2 as current Windows and OpenSSL offer it.
constexpr const char* kTls12 = "NORMAL:-VERS-ALL:+VERS-TLS1.2";
// What SChannel of the 2005 and 2008 era offers: TLS 1.0, RSA key exchange, AES, 3DES and RC4.
constexpr const char* kTls10 =
    "NONE:+VERS-TLS1.0:+RSA:+AES-128-CBC:+AES-256-CBC:+3DES-CBC:+ARCFOUR-128:+SHA1:+COMP-NULL:"
    "+SIGN-ALL";
// An older host: RC4 and 3DES only, which current TLS libraries no longer accept.
constexpr const char* kRc4And3Des =
    "NONE:+VERS-TLS1.0:+RSA:+3DES-CBC:+ARCFOUR-128:+SHA1:+MD5:+COMP-NULL:+SIGN-ALL";

const char* priorityOf(TlsProfile profile) {
    switch (profile) {
    case TlsProfile::Tls12:
        return kTls12;
    case TlsProfile::Tls10:
        return kTls10;
    case TlsProfile::Rc4And3Des:
        return kRc4And3Des;
    }
    return kTls12;
}

constexpr std::pair<TlsMode, std::string_view> kModeNames[] = {
    {TlsMode::None, "none"}, {TlsMode::LoginOnly, "login-only"}, {TlsMode::Forced, "forced"}};
constexpr std::pair<TlsProfile, std::string_view> kProfileNames[] = {
    {TlsProfile::Tls12, "tls1.2"},
    {TlsProfile::Tls10, "tls1.0"},
    {TlsProfile::Rc4And3Des, "rc4-3des"}};

template <typename Value, std::size_t count>
std::optional<Value> byName(const std::pair<Value, std::string_view> (&names)[count],
                            std::string_view text) {
    for (const auto& [value, name] : names)
        if (name == text)
            return value;
    return std::nullopt;
}

gnutls_session_t handle(void* session) {
    return static_cast<gnutls_session_t>(session);
}

} // namespace

std::optional<TlsMode> parseTlsMode(std::string_view text) {
    return byName(kModeNames, text);
}

std::string tlsModeName(TlsMode mode) {
    for (const auto& [value, name] : kModeNames)
        if (value == mode)
            return std::string(name);
    return "none";
}

std::optional<TlsProfile> parseTlsProfile(std::string_view text) {
    return byName(kProfileNames, text);
}

struct TlsCredentials::Handles {
    gnutls_certificate_credentials_t certificate = nullptr;
    gnutls_priority_t priority = nullptr;

    ~Handles() {
        if (priority)
            gnutls_priority_deinit(priority);
        if (certificate)
            gnutls_certificate_free_credentials(certificate);
    }
};

TlsCredentials::TlsCredentials(const std::string& certificateFile, const std::string& keyFile,
                               TlsProfile profile)
    : m_handles(std::make_unique<Handles>()) {
    if (gnutls_certificate_allocate_credentials(&m_handles->certificate) != GNUTLS_E_SUCCESS)
        throw TlsError("cannot allocate TLS credentials");
    const int loaded = gnutls_certificate_set_x509_key_file(
        m_handles->certificate, certificateFile.c_str(), keyFile.c_str(), GNUTLS_X509_FMT_PEM);
    if (loaded != GNUTLS_E_SUCCESS)
        throw TlsError("cannot use the certificate " + certificateFile + " with the key " +
                       keyFile + ": " + gnutls_strerror(loaded));
    if (gnutls_priority_init(&m_handles->priority, priorityOf(profile), nullptr) !=
        GNUTLS_E_SUCCESS)
        throw TlsError("this TLS library lacks the ciphers of the profile");
}

TlsCredentials::~TlsCredentials() = default;

// What the C callbacks reach: the link, and what it threw, since an exception must not pass
// through the library.
struct TlsSession::Transport {
    TlsLink* link = nullptr;
    std::exception_ptr thrown;

    static ssize_t pull(gnutls_transport_ptr_t self, void* buffer, std::size_t count) {
        auto* transport = static_cast<Transport*>(self);
        try {
            transport->link->flush();
            return static_cast<ssize_t>(transport->link->pull(static_cast<char*>(buffer), count));
        } catch (...) {
            transport->thrown = std::current_exception();
            errno = EIO;
            return -1;
        }
    }
    static ssize_t push(gnutls_transport_ptr_t self, const void* bytes, std::size_t count) {
        auto* transport = static_cast<Transport*>(self);
        try {
            transport->link->push({static_cast<const char*>(bytes), count});
            return static_cast<ssize_t>(count);
        } catch (...) {
            transport->thrown = std::current_exception();
            errno = EIO;
            return -1;
        }
    }
};

TlsSession::TlsSession(const TlsCredentials& credentials, TlsLink& link)
    : m_transport(std::make_unique<Transport>()) {
    m_transport->link = &link;
    gnutls_session_t session = nullptr;
    if (gnutls_init(&session, GNUTLS_SERVER) != GNUTLS_E_SUCCESS)
        throw TlsError("cannot start a TLS session");
    m_session = session;
    gnutls_priority_set(session, credentials.m_handles->priority);
    gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, credentials.m_handles->certificate);
    gnutls_certificate_server_set_request(session, GNUTLS_CERT_IGNORE);
    gnutls_transport_set_ptr(session, m_transport.get());
    gnutls_transport_set_pull_function(session, &Transport::pull);
    gnutls_transport_set_push_function(session, &Transport::push);
    int code;
    do {
        code = gnutls_handshake(session);
    } while (code < 0 && !gnutls_error_is_fatal(code));
    if (code < 0) {
        if (!m_transport->thrown) {
            gnutls_alert_send_appropriate(session, code);
            try {
                link.flush();
            } catch (...) {
                // The client has gone already; the handshake's failure is what counts.
            }
        }
        gnutls_deinit(session);
        m_session = nullptr;
        fail(code, "TLS handshake failed");
    }
    link.flush();
}

TlsSession::~TlsSession() {
    // No close_notify: clients of SQL Server drop their TLS session just as silently.
    if (m_session)
        gnutls_deinit(handle(m_session));
}

void TlsSession::fail(int code, const char* what) {
    if (m_transport->thrown)
        std::rethrow_exception(std::exchange(m_transport->thrown, nullptr));
    throw TlsError(std::string(what) + ": " + gnutls_strerror(code));
}

void TlsSession::relink(TlsLink& link) {
    m_transport->link = &link;
}

std::size_t TlsSession::receive(char* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got = gnutls_record_recv(handle(m_session), buffer, count);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (got == GNUTLS_E_PREMATURE_TERMINATION && !m_transport->thrown)
            return 0;
        if (gnutls_error_is_fatal(static_cast<int>(got)))
            fail(static_cast<int>(got), "cannot read a TLS record");
    }
}

void TlsSession::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = gnutls_record_send(handle(m_session), bytes.data(), bytes.size());
        if (sent < 0) {
            if (gnutls_error_is_fatal(static_cast<int>(sent)))
                fail(static_cast<int>(sent), "cannot send a TLS record");
            continue;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

bool TlsSession::hasBufferedBytes() const {
    return gnutls_record_check_pending(handle(m_session)) > 0;
}

std::string TlsSession::description() const {
    const gnutls_session_t session = handle(m_session);
    const char* version = gnutls_protocol_get_name(gnutls_protocol_get_version(session));
    const char* suite = gnutls_cipher_suite_get_name(
        gnutls_kx_get(session), gnutls_cipher_get(session), gnutls_mac_get(session));
    return std::string(version ? version : "TLS") + " " + (suite ? suite : "");
}

} // namespace korvane::sqlstandin
