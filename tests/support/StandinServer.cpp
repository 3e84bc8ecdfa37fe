#include "tests/support/StandinServer.h"

#include "platform/FileIO.h"
#include "tools/sqlstandin/BackupFile.h"
#include "tools/sqlstandin/CatalogueFile.h"
#include "tools/sqlstandin/Fields.h"
#include "tools/sqlstandin/Text.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace korvane::testing {
namespace {

// Long enough for a loaded CI machine; the server normally answers at once.
constexpr int kStartTimeoutMilliseconds = 60000;
constexpr auto kStopTimeout = std::chrono::seconds(30);

std::string freshFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korvane-standin-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a state folder for the stand-in server");
    return pattern;
}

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
        m_ownedFolder = options.stateFolder = freshFolder();
    m_stateFolder = options.stateFolder;
    try {
        start(options);
    } catch (...) {
        stop();
        if (!m_ownedFolder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_ownedFolder, ignored);
        }
        throw;
    }
}

StandinServer::~StandinServer() {
    stop();
    if (!m_ownedFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_ownedFolder, ignored);
    }
}

void StandinServer::start(const StandinOptions& options) {
    std::vector<std::string> arguments = {
        executablePath(), "--state",       m_stateFolder,           "--port", "0",
        "--version",      options.version, "--stop-at-end-of-input"};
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
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Close-on-exec keeps both pipes out of every other process the test starts.
    int output[2];
    int lifeline[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot create a pipe for the stand-in server");
    if (::pipe2(lifeline, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        throw std::runtime_error("cannot create a pipe for the stand-in server");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, lifeline[0], STDIN_FILENO);
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(lifeline[0]);
    // The server stops when this end closes, also when the test process dies.
    m_lifeline = lifeline[1];
    if (spawned != 0) {
        ::close(output[0]);
        m_pid = -1;
        throw std::runtime_error("cannot start " + executablePath());
    }
    try {
        m_port = readPort(output[0]);
    } catch (...) {
        ::close(output[0]);
        throw;
    }
    // The server writes nothing more to its standard output.
    ::close(output[0]);
}

int StandinServer::readPort(int output) {
    static const std::string kPrefix = "listening on 127.0.0.1:";
    std::string line;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMilliseconds);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd descriptor{output, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&descriptor, 1, static_cast<int>(left.count())) == 0)
            throw std::runtime_error("the stand-in server did not say where it listens");
        char buffer[256];
        const ssize_t got = ::read(output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw std::runtime_error("the stand-in server ended before it listened (see its "
                                     "messages above)");
        line.append(buffer, static_cast<std::size_t>(got));
    }
    line.erase(line.find('\n'));
    if (line.rfind(kPrefix, 0) != 0)
        throw std::runtime_error("unexpected first line from the stand-in server: " + line);
    return std::stoi(line.substr(kPrefix.size()));
}

int StandinServer::stop() {
    if (m_lifeline >= 0) {
        ::close(m_lifeline);
        m_lifeline = -1;
    }
    if (m_pid <= 0)
        return 0;
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string StandinServer::serverName() const {
    return "127.0.0.1," + std::to_string(m_port);
}

std::string StandinServer::odbcConnectionString(const std::string& user,
                                                const std::string& password) const {
    const auto braced = [](const std::string& value) {
        std::string quoted = "{";
        for (const char c : value)
            quoted += c == '}' ? "}}" : std::string(1, c);
        return quoted + "}";
    };
    return "Driver=FreeTDS;Server=127.0.0.1;Port=" + std::to_string(m_port) +
           ";TDS_Version=7.4;ClientCharset=UTF-8;UID=" + braced(user) + ";PWD=" + braced(password) +
           ";Database=master;Encryption=off";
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
