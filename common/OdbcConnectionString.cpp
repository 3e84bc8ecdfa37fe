#include "common/OdbcConnectionString.h"

#include "common/OleDbConnectionString.h"
#include "common/SqlError.h"
#include "common/SqlText.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <array>

namespace korvane {
namespace {

constexpr std::array kMicrosoftDrivers{"ODBC Driver 18 for SQL Server",
                                       "ODBC Driver 17 for SQL Server"};
constexpr const char* kFreeTdsName = "FreeTDS";
constexpr std::array kFreeTdsLibraries{"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so",
                                       "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so",
                                       "/usr/lib64/libtdsodbc.so", "/usr/local/lib/libtdsodbc.so"};
constexpr const char* kDefaultPort = "1433";

// The name as the driver manager spells it.
std::optional<std::string> registeredName(const StringList& registered, std::string_view name) {
    for (const std::string& driver : registered)
        if (equalIgnoringAsciiCase(driver, name))
            return driver;
    return std::nullopt;
}

std::string valueOf(const ConnectionProperties& properties, std::string_view keyword) {
    for (const ConnectionProperty& property : properties)
        if (equalIgnoringAsciiCase(property.keyword, keyword))
            return property.value;
    return {};
}

// Microsoft's drivers read a braced value up to the first "}" that is not written twice.
std::string microsoftValue(std::string_view value) {
    return encloseDoublingCloser(value, "{", '}');
}

// FreeTDS 1.3 reads a braced value up to the first "};" and takes "}}" as two braces, while later
// versions take "}}" as one. A value without "}" is braced, one without ";" that does not begin
// with "{" goes bare; both read the same in every version. Any other value cannot be passed.
std::string freeTdsValue(std::string_view value, const char* part) {
    if (value.find('}') == std::string_view::npos)
        return "{" + std::string(value) + "}";
    if (value.find(';') == std::string_view::npos && value.front() != '{')
        return std::string(value);
    throw SqlError(std::string("the ") + part +
                   " holds both \"}\" and \";\", or begins with \"{\", which the FreeTDS driver "
                   "cannot be given whole: change it, or install Microsoft's ODBC driver");
}

void checkNoNul(std::string_view value, const char* part) {
    if (value.find('\0') != std::string_view::npos)
        throw SqlError(std::string("the ") + part +
                       " holds a NUL character, which no driver takes");
}

void checkPort(const std::string& port) {
    const bool digitsOnly =
        !port.empty() && port.size() <= 5 &&
        std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digitsOnly || std::stoi(port) < 1 || std::stoi(port) > 65535)
        throw SqlError("the port in the server name is not a number from 1 to 65535");
}

class DriverString {
public:
    explicit DriverString(const OdbcDriver& driver)
        : m_kind(driver.kind) {
        m_text = "Driver=" + microsoftValue(driver.name) + ";";
    }

    void addFixed(std::string_view keyword, std::string_view value) {
        m_text += std::string(keyword) + "=" + std::string(value) + ";";
    }
    void addOutside(std::string_view keyword, std::string_view value, const char* part) {
        checkNoNul(value, part);
        const std::string written = m_kind == OdbcDriver::Kind::Microsoft
                                        ? microsoftValue(value)
                                        : freeTdsValue(value, part);
        m_text += std::string(keyword) + "=" + written + ";";
    }
    const std::string& text() const { return m_text; }

private:
    OdbcDriver::Kind m_kind;
    std::string m_text;
};

void addServer(DriverString& out, const SqlServerAddress& address, OdbcDriver::Kind kind) {
    if (!address.port.empty())
        checkPort(address.port);
    if (kind == OdbcDriver::Kind::Microsoft) {
        std::string server = address.host;
        if (!address.instance.empty())
            server += "\\" + address.instance;
        if (!address.port.empty())
            server += "," + address.port;
        out.addOutside("Server", server, "server name");
        return;
    }
    // FreeTDS finds a named instance's port through the server's browser service unless a port
    // is given; a default instance listens on 1433.
    if (address.instance.empty() || !address.port.empty()) {
        out.addOutside("Server", address.host, "server name");
        out.addOutside("Port", address.port.empty() ? kDefaultPort : address.port, "server name");
    } else {
        out.addOutside("Server", address.host + "\\" + address.instance, "server name");
    }
    // Without these the driver would take them from freetds.conf. Every release from 2000 to
    // 2022 speaks TDS 7.1, and this program needs nothing newer; with a later version, FreeTDS
    // 1.3 misreads SQL Server 2000's answer to a refused login and waits for the time-out.
    out.addFixed("TDS_Version", "7.1");
    out.addFixed("ClientCharset", "UTF-8");
}

void addEncryption(DriverString& out, OdbcDriver::Kind kind, SqlEncryption encryption) {
    if (kind == OdbcDriver::Kind::FreeTds) {
        // FreeTDS checks no certificate unless it is given one to check against.
        out.addFixed("Encryption", encryption == SqlEncryption::Never      ? "off"
                                   : encryption == SqlEncryption::Required ? "require"
                                                                           : "request");
        return;
    }
    // As the old provider did: no certificate check. Microsoft's driver encrypts the login
    // whenever the server can, so it has no way to "never".
    out.addFixed("Encrypt", encryption == SqlEncryption::Required ? "yes" : "no");
    out.addFixed("TrustServerCertificate", "yes");
}

} // namespace

std::optional<OdbcDriver>
ChooseOdbcDriver(const StringList& registeredDrivers,
                 const std::function<bool(const std::string&)>& fileExists) {
    for (const char* name : kMicrosoftDrivers)
        if (auto registered = registeredName(registeredDrivers, name))
            return OdbcDriver{*registered, OdbcDriver::Kind::Microsoft};
    if (auto registered = registeredName(registeredDrivers, kFreeTdsName))
        return OdbcDriver{*registered, OdbcDriver::Kind::FreeTds};
    for (const char* library : kFreeTdsLibraries)
        if (fileExists(library))
            return OdbcDriver{library, OdbcDriver::Kind::FreeTds};
    return std::nullopt;
}

SqlServerAddress parseServerName(std::string_view server) {
    SqlServerAddress address;
    const std::size_t comma = server.find(',');
    if (comma != std::string_view::npos) {
        address.port = std::string(trimBlanks(server.substr(comma + 1)));
        server = server.substr(0, comma);
    }
    const std::size_t backslash = server.find('\\');
    if (backslash != std::string_view::npos) {
        address.instance = std::string(trimBlanks(server.substr(backslash + 1)));
        server = server.substr(0, backslash);
    }
    address.host = std::string(trimBlanks(server));
    if (equalIgnoringAsciiCase(address.host, "(local)"))
        address.host = "localhost";
    return address;
}

std::string translateToOdbc(std::string_view oleDbConnectionString, const OdbcDriver& driver,
                            SqlEncryption encryption) {
    const ConnectionProperties properties = parseOleDbConnectionString(oleDbConnectionString);
    DriverString out(driver);
    addServer(out, parseServerName(valueOf(properties, "Data Source")), driver.kind);
    addEncryption(out, driver.kind, encryption);
    out.addOutside("Database", valueOf(properties, "Initial Catalog"), "database name");
    // The login goes last: nothing follows that a misread value could swallow.
    if (equalIgnoringAsciiCase(valueOf(properties, "Integrated Security"), "SSPI")) {
        out.addFixed("Trusted_Connection", "Yes");
    } else {
        out.addOutside("UID", valueOf(properties, "User ID"), "login name");
        out.addOutside("PWD", valueOf(properties, "Password"), "password");
    }
    return out.text();
}

} // namespace korvane
