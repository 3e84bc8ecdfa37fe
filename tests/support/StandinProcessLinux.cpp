#include "tests/support/StandinServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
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

// The port that the server's first line names.
int readPort(int output) {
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

} // namespace

void StandinServer::start(const StandinOptions& options) {
    std::vector<std::string> arguments = serverArguments(options, m_stateFolder);
    arguments.insert(arguments.begin(), executablePath());
    arguments.push_back("--stop-at-end-of-input");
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

std::string StandinServer::pathOnServer(const std::string& path) {
    return path;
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

} // namespace korvane::testing
