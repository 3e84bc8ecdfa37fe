#include "tools/sqlstandin/Options.h"

#include "tools/sqlstandin/Faults.h"

#include <charconv>

namespace korvane::sqlstandin {

const char* const kUsage =
    "usage: sqlstandin --state DIR [--port N] [--version 2000|2005|2022]\n"
    "                  [--database NAME[:MEGABYTES]]... [--fault LINE]... [--login "
    "NAME:PASSWORD]...\n"
    "                  [--name SERVERNAME] [--run-as USER[:GROUP]] [--verbose]\n"
    "                  [--drive LETTER:=FOLDER]... [--stop-at-end-of-input]\n"
    "                  [--tls none|login-only|forced] [--tls-profile tls1.2|tls1.0|rc4-3des]\n"
    "                  [--certificate PEM --key PEM]\n"
    "  --state     folder of the catalogue, database files, logins and the control file "
    "\"faults\"\n"
    "  --port      port on 127.0.0.1; 0 picks a free one (default 1433)\n"
    "  --version   the SQL Server release to answer as (default 2005)\n"
    "  --database  a sample user database, made when the catalogue lacks it (default 1 MB)\n"
    "  --fault     a control file line; the given lines replace the file at start\n"
    "  --login     a SQL login to accept besides those of the logins file\n"
    "  --run-as    write every file as this account, as SQL Server does as its service\n"
    "              account (started as root: the state folder is handed over to it)\n"
    "  --verbose   log every login and request on standard error\n"
    "  --drive     read the paths clients send on that Windows drive as paths in FOLDER\n"
    "  --stop-at-end-of-input  stop when standard input closes, as when the process that\n"
    "              started the server ends\n"
    "  --tls       encrypt as a server with a certificate does: the login only, or everything\n"
    "              (default none; a \"tls MODE\" line of the control file overrides it)\n"
    "  --tls-profile  TLS versions and ciphers: TLS 1.2, TLS 1.0, or RC4 and 3DES only\n"
    "  --certificate, --key  the server's certificate and private key\n";

namespace {

std::uint64_t wholeNumber(const std::string& text, std::uint64_t largest, const std::string& what) {
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number > largest)
        throw UsageError(what + " must be a whole number up to " + std::to_string(largest) + ": " +
                         text);
    return number;
}

SeededDatabase seededDatabase(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    SeededDatabase database{text, 1};
    if (colon != std::string::npos) {
        database.name = text.substr(0, colon);
        database.megabytes = wholeNumber(text.substr(colon + 1), 65536, "--database size");
        if (database.megabytes == 0)
            throw UsageError("--database size must be at least 1 MB: " + text);
    }
    if (database.name.empty() || database.name.size() > 128 ||
        database.name.find('/') != std::string::npos)
        throw UsageError("--database needs a name of 1 to 128 characters without '/': " + text);
    return database;
}

} // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (option == "--stop-at-end-of-input") {
            options.stopAtEndOfInput = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            throw UsageError(option.rfind("--", 0) == 0 ? option + " needs a value"
                                                        : "unknown argument: " + option);
        const std::string& value = arguments[++i];
        if (option == "--state") {
            options.stateFolder = value;
        } else if (option == "--port") {
            options.port = static_cast<std::uint16_t>(wholeNumber(value, 65535, "--port"));
        } else if (option == "--version") {
            const auto release = parseRelease(value);
            if (!release)
                throw UsageError("--version must be 2000, 2005 or 2022: " + value);
            options.release = *release;
        } else if (option == "--database") {
            options.databases.push_back(seededDatabase(value));
        } else if (option == "--fault") {
            std::string problem;
            if (!parseFaultLine(value, problem))
                throw UsageError("--fault " + value + ": " + problem);
            options.faults.push_back(value);
        } else if (option == "--login") {
            const std::size_t colon = value.find(':');
            if (colon == std::string::npos || colon == 0)
                throw UsageError("--login must be NAME:PASSWORD: " + value);
            options.logins.emplace_back(value.substr(0, colon), value.substr(colon + 1));
        } else if (option == "--name") {
            options.serverName = value;
        } else if (option == "--run-as") {
            options.runAs = value;
        } else if (option == "--drive") {
            if (!options.drives.map(value))
                throw UsageError("--drive must be LETTER:=FOLDER: " + value);
        } else if (option == "--tls") {
            const auto mode = parseTlsMode(value);
            if (!mode)
                throw UsageError("--tls must be none, login-only or forced: " + value);
            options.tls = *mode;
        } else if (option == "--tls-profile") {
            const auto profile = parseTlsProfile(value);
            if (!profile)
                throw UsageError("--tls-profile must be tls1.2, tls1.0 or rc4-3des: " + value);
            options.tlsProfile = *profile;
        } else if (option == "--certificate") {
            options.certificateFile = value;
        } else if (option == "--key") {
            options.keyFile = value;
        } else {
            throw UsageError("unknown option: " + option);
        }
    }
    if (options.stateFolder.empty())
        throw UsageError("--state DIR is required");
    if (options.certificateFile.empty() != options.keyFile.empty())
        throw UsageError("--certificate and --key go together");
    if (options.tls != TlsMode::None && options.certificateFile.empty())
        throw UsageError("--tls " + tlsModeName(options.tls) + " needs --certificate and --key");
    return options;
}

} // namespace korvane::sqlstandin
