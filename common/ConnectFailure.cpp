#include "common/ConnectFailure.h"

#include "common/OdbcConnectionString.h"
#include "common/SqlError.h"

#include <algorithm>

namespace korvane {
namespace {

// FreeTDS numbers its own messages from 20000 on; the server's are below.
constexpr long kFirstFreeTdsMessage = 20000;
constexpr long kLastFreeTdsMessage = 20999;
constexpr long kConnectionFailed = 20002; // the login broke off, with no other word
constexpr long kReadFailed = 20004;
constexpr long kWriteFailed = 20006;
constexpr long kNotReachable = 20009;
constexpr long kUnknownHost = 20013;
constexpr long kEndOfStream = 20017;

bool isFreeTdsMessage(long number) {
    return number >= kFirstFreeTdsMessage && number <= kLastFreeTdsMessage;
}

// The "[vendor][component]" prefixes end with "[SQL Server]" on what the server itself sent.
bool cameFromServer(const OdbcRecord& record) {
    const std::size_t text = record.text.size() - messageTextOf(record).size();
    return record.text.substr(0, text).ends_with("[SQL Server]") && record.nativeError > 0 &&
           !isFreeTdsMessage(record.nativeError) && !isInformational(record);
}

class Records {
public:
    explicit Records(const OdbcRecords& records)
        : m_records(records) {}

    template <typename Test>
    bool any(Test test) const {
        return std::any_of(m_records.begin(), m_records.end(), test);
    }
    bool hasNumber(long number) const {
        return any([&](const OdbcRecord& record) { return record.nativeError == number; });
    }
    bool mentions(std::string_view words) const {
        return any(
            [&](const OdbcRecord& record) { return record.text.find(words) != std::string::npos; });
    }
    // The driver's own words rather than the driver manager's "Unable to connect to data
    // source", which follows every failure.
    std::string driverText() const {
        for (auto record = m_records.rbegin(); record != m_records.rend(); ++record)
            if (record->state != "08001" || record->nativeError != 0)
                return messageTextOf(*record);
        return m_records.empty() ? "the driver gave no reason" : messageTextOf(m_records.front());
    }

private:
    const OdbcRecords& m_records;
};

// The server as a reason names it: HOST,PORT, or HOST\INSTANCE when the port is looked up.
std::string shownServer(const std::string& server) {
    const SqlServerAddress address = parseServerName(server);
    if (!address.instance.empty() && address.port.empty())
        return address.host + "\\" + address.instance;
    return address.host + "," + (address.port.empty() ? "1433" : address.port);
}

std::string tlsReason(const ConnectAttempt& attempt) {
    if (attempt.encryption == SqlEncryption::Required)
        return "TLS handshake failed, or the server offers no encryption (Criptare=1)";
    return "TLS handshake failed";
}

// FreeTDS says no more than "connection failed" when its TLS handshake fails, when the encryption
// it requires is not offered, and when it has no Kerberos ticket for Windows authentication.
std::string unexplainedFailure(const ConnectAttempt& attempt) {
    // Without a ticket, which is the usual case, Windows authentication is as good as refused.
    if (attempt.windowsAuthentication)
        return {};
    return tlsReason(attempt);
}

} // namespace

std::string connectFailureReason(const OdbcRecords& odbcRecords, const ConnectAttempt& attempt) {
    const Records records(odbcRecords);
    if (records.any(cameFromServer))
        return {};
    const std::string server = shownServer(attempt.server);
    if (records.any([](const OdbcRecord& record) { return record.state == "HYT00"; }))
        return "no answer from " + server + " within " + std::to_string(attempt.timeoutSeconds) +
               " seconds";
    if (records.hasNumber(kUnknownHost))
        return "server name " + parseServerName(attempt.server).host + " not found";
    if (records.hasNumber(kNotReachable) || records.mentions("TCP Provider"))
        return "server not reachable at " + server;
    if (records.mentions("SSL Provider") || records.mentions("handshake"))
        return tlsReason(attempt);
    if (records.hasNumber(kEndOfStream))
        return "the server at " + server + " closed the connection during the login";
    if (records.hasNumber(kReadFailed) || records.hasNumber(kWriteFailed))
        return "the connection to " + server + " broke off during the login";
    if (records.hasNumber(kConnectionFailed))
        return unexplainedFailure(attempt);
    return records.driverText();
}

std::string connectFailedMessage(const std::string& reason) {
    const std::string box = "Parametrii de conectare sunt incorecti.";
    return reason.empty() ? box : box + "\r\n" + reason;
}

} // namespace korvane
