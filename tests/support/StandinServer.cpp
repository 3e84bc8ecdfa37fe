#include "tests/support/StandinServer.h"

#include "platform/FileIO.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/sqlstandin/BackupFile.h"
#include "tools/sqlstandin/CatalogueFile.h"
#include "tools/sqlstandin/Fields.h"
#include "tools/sqlstandin/Text.h"

#include <filesystem>
#include <stdexcept>

namespace korvane::testing {
namespace {

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    writeWholeFile(path, text, NewFilePermissions::Default);
}

StandinDatabase toStandin(const sqlstandin::Database& database) {
    StandinDatabase result{database.name, {}, {}, sqlstandin::recoveryModelName(database.recovery)};
    for (const sqlstandin::DatabaseFile& file : database.files)
        (file.type == 'D' ? result.dataFiles : result.logFiles).push_back(file.path);
    return result;
}

} // namespace

std::string StandinServer::executablePath() {
    return KORVANE_SQLSTANDIN_PATH;
}

std::optional<std::string> StandinServer::backedUpDatabase(const std::string& backupFile) {
    const std::string bytes = readWholeFile(backupFile);
    const auto headerSize =
        sqlstandin::backupHeaderSize(bytes.substr(0, sqlstandin::kBackupPrefixSize));
    if (!headerSize || *headerSize > bytes.size())
        return std::nullopt;
    const auto header = sqlstandin::decodeBackupHeader(bytes.substr(0, *headerSize));
    if (!header)
        return std::nullopt;
    return header->database;
}

StandinServer::StandinServer(StandinOptions options) {
    if (options.stateFolder.empty())
        m_ownedFolder = options.stateFolder = freshTemporaryFolder("korvane-standin-");
    m_stateFolder = options.stateFolder;
    try {
        start(options);
    } catch (...) {
        stop();
        removeOwnedFolders();
        throw;
    }
}

StandinServer::~StandinServer() {
    stop();
    removeOwnedFolders();
}

void StandinServer::removeOwnedFolders() {
    for (const std::string& folder : {m_ownedFolder, m_certificateFolder}) {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
}

std::pair<std::string, std::string> StandinServer::makeCertificate(const std::string& profile) {
    m_certificateFolder = freshTemporaryFolder("korvane-standin-tls-");
    const std::string certificate = pathForPrograms(m_certificateFolder + "/certificate.pem");
    const std::string key = pathForPrograms(m_certificateFolder + "/key.pem");
    // What the servers of each generation carry when nobody provisioned a certificate.
    const bool modern = profile == "tls1.2";
    const ProgramRun run =
        runProgram({"openssl", "req", "-x509", "-nodes", "-days", "30", "-subj", "/CN=SQLSTANDIN",
                    "-newkey", modern ? "rsa:2048" : "rsa:1024", modern ? "-sha256" : "-sha1",
                    "-keyout", key, "-out", certificate});
    if (run.exitCode != 0)
        throw std::runtime_error("openssl could not make a certificate: " + run.output);
    return {certificate, key};
}

std::vector<std::string> StandinServer::serverArguments(const StandinOptions& options,
                                                        const std::string& stateFolder) {
    std::vector<std::string> arguments = {"--state",   stateFolder,
                                          "--port",    std::to_string(options.port),
                                          "--version", options.version};
    const auto add = [&](const char* option, const std::vector<std::string>& values) {
        for (const std::string& value : values) {
            arguments.push_back(option);
            arguments.push_back(value);
        }
    };
    add("--database", options.databases);
    add("--fault", options.faults);
    add("--login", options.logins);
    if (!options.runAs.empty())
        add("--run-as", {options.runAs});
    if (!options.states.empty()) {
        std::filesystem::create_directories(m_stateFolder);
        setStates(options.states);
    }
    if (options.verbose)
        arguments.push_back("--verbose");
    if (options.tls != "none") {
        const auto [certificate, key] = makeCertificate(options.tlsProfile);
        for (const std::string& argument :
             {std::string("--tls"), options.tls, std::string("--tls-profile"), options.tlsProfile,
              std::string("--certificate"), certificate, std::string("--key"), key})
            arguments.push_back(argument);
    }
    return arguments;
}

std::string StandinServer::serverName() const {
    return "127.0.0.1," + std::to_string(m_port);
}

std::string StandinServer::odbcConnectionString(const std::string& user,
                                                const std::string& password,
                                                const std::string& encryption) const {
    const auto braced = [](const std::string& value) {
        std::string quoted = "{";
        for (const char c : value)
            quoted += c == '}' ? "}}" : std::string(1, c);
        return quoted + "}";
    };
    return "Driver=FreeTDS;Server=127.0.0.1;Port=" + std::to_string(m_port) +
           ";TDS_Version=7.4;ClientCharset=UTF-8;UID=" + braced(user) + ";PWD=" + braced(password) +
           ";Database=master;Encryption=" + encryption;
}

void StandinServer::setFaults(const std::vector<std::string>& lines) const {
    writeLines(m_stateFolder + "/faults", lines);
}

void StandinServer::setStates(const std::vector<std::string>& lines) const {
    writeLines(m_stateFolder + "/states", lines);
}

std::vector<std::string> StandinServer::faults() const {
    const std::string path = m_stateFolder + "/faults";
    std::vector<std::string> lines;
    if (!fileExists(path))
        return lines;
    const std::string text = readWholeFile(path);
    for (std::string_view line : sqlstandin::splitLines(text))
        lines.emplace_back(line);
    return lines;
}

std::vector<StandinDatabase> StandinServer::databases() const {
    std::vector<StandinDatabase> result;
    for (const auto& database :
         sqlstandin::parseCatalogue(readWholeFile(m_stateFolder + "/catalogue")))
        result.push_back(toStandin(database));
    return result;
}

std::vector<std::string> StandinServer::databaseNames() const {
    std::vector<std::string> names;
    for (const StandinDatabase& database : databases())
        names.push_back(database.name);
    return names;
}

std::optional<StandinDatabase> StandinServer::database(const std::string& name) const {
    for (StandinDatabase& database : databases())
        if (sqlstandin::sameName(database.name, name))
            return database;
    return std::nullopt;
}

} // namespace korvane::testing
