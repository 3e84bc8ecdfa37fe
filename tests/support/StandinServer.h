#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace korvane::testing {

struct StandinOptions {
    std::string version = "2005"; // "2000", "2005" or "2022"
    // Sample user databases made at start: "NAME" (1 MB) or "NAME:MEGABYTES".
    std::vector<std::string> databases = {};
    // Fault switch lines for the control file at start, for instance "refuse-logins" or
    // "fail backup 3201 Cannot open backup device". See tools/sqlstandin/README.md.
    std::vector<std::string> faults = {};
    // Logins "NAME:PASSWORD" accepted besides "sa" with an empty password.
    std::vector<std::string> logins = {};
    // Empty: a fresh temporary folder, removed when the server is.
    std::string stateFolder = {};
    bool verbose = false; // the server logs every request on standard error
    // Lines for the "states" file at start, for instance "ARCHIVE OFFLINE" or
    // "SALES_SNAP SNAPSHOT OF SALES". See tools/sqlstandin/README.md.
    std::vector<std::string> states = {};
    // USER[:GROUP] that the server writes every file as; the test must run as root.
    std::string runAs = {};
    // TLS as a server with a certificate does it: "none", "login-only" or "forced" (a "tls" line
    // of the control file changes it while the server runs). The profile "tls1.2" gets a 2048-bit
    // certificate, "tls1.0" and "rc4-3des" a 1024-bit SHA-1 one, self-signed for the run.
    std::string tls = "none";
    std::string tlsProfile = "tls1.2";
    // The loopback port; 0 picks a free one. A server started again on the port of one stopped
    // before is a server that comes back.
    int port = 0;
};

struct StandinDatabase {
    std::string name;
    std::vector<std::string> dataFiles; // paths
    std::vector<std::string> logFiles;
    std::string recoveryModel; // "SIMPLE", "FULL" or "BULK_LOGGED"
};

// The stand-in SQL Server (tools/sqlstandin) as a child process on a free loopback port, for
// GoogleTest and Qt Test alike: failures throw std::runtime_error. Stopped (SIGTERM, then waited
// for) when destroyed.
class StandinServer {
public:
    explicit StandinServer(StandinOptions options = {});
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    int port() const { return m_port; }
    // "127.0.0.1,PORT", as backup.ini's Server key takes it.
    std::string serverName() const;
    const std::string& stateFolder() const { return m_stateFolder; }
    // An ODBC connection string for the FreeTDS driver, without freetds.conf, asking for the
    // encryption given ("off", "request" or "require").
    std::string odbcConnectionString(const std::string& user = "sa",
                                     const std::string& password = "",
                                     const std::string& encryption = "off") const;

    // Replaces the control file's lines; the server reads them before every login and statement.
    void setFaults(const std::vector<std::string>& lines) const;
    // The control file's lines now (a "fail" or "drop" line is gone once it has acted).
    std::vector<std::string> faults() const;

    // Replaces the "states" file's lines; the server reads them whenever it reads its catalogue.
    void setStates(const std::vector<std::string>& lines) const;

    // The path by which the server names a file of the test (under Wine, the host's path).
    static std::string pathOnServer(const std::string& path);

    // The catalogue as the server keeps it.
    std::vector<StandinDatabase> databases() const;
    std::vector<std::string> databaseNames() const;
    // The database of that name, compared without regard to case as the server compares.
    std::optional<StandinDatabase> database(const std::string& name) const;

    // Stops the server now and returns its exit status (0 for a clean stop); the destructor then
    // has nothing left to do.
    int stop();

    static std::string executablePath();
    // The name of the database whose backup the file holds; nothing when it holds none.
    static std::optional<std::string> backedUpDatabase(const std::string& backupFile);

private:
    // The server's process: started one way on Linux, another under Wine.
    void start(const StandinOptions& options);
    // The server's options, with the state folder as the server names it, but for the program and
    // how it learns that the test has ended; writes the states file the options ask for.
    std::vector<std::string> serverArguments(const StandinOptions& options,
                                             const std::string& stateFolder);

    void removeOwnedFolders();
    // Makes a self-signed certificate and key for the profile; their paths.
    std::pair<std::string, std::string> makeCertificate(const std::string& profile);

    std::string m_ownedFolder;       // removed at the end
    std::string m_certificateFolder; // removed at the end
    std::string m_stateFolder;
    pid_t m_pid = -1;
    int m_lifeline = -1; // the server's standard input
    int m_port = 0;
};

} // namespace korvane::testing
