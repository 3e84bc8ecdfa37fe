#include "platform/FileIO.h"
#include "tests/support/StandinServer.h"
#include "tests/support/WineHost.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace korvane::testing {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kStopTimeout = std::chrono::seconds(30);
// A server whose test died without stopping it ends by itself after this long.
constexpr int kLongestRunSeconds = 1800;

// The files through which the server's output, process number and exit status come back.
struct ControlFiles {
    std::string output, process, exit;
};

ControlFiles controlFilesOf(const std::string& stateFolder) {
    return {stateFolder + ".output", stateFolder + ".process", stateFolder + ".exit"};
}

template <typename Ready>
bool waitFor(std::chrono::seconds timeout, Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A file written whole on the host: first under another name, then renamed.
std::string hostWrite(const std::string& command, const std::string& file) {
    const std::string path = hostPathOf(file);
    return command + " >" + shellWord(path + ".part") + "; mv " + shellWord(path + ".part") + " " +
           shellWord(path);
}

} // namespace

// The server runs on the Linux host and reads the Windows paths the tests send through Wine's
// drives.
void StandinServer::start(const StandinOptions& options) {
    std::string command =
        "timeout " + std::to_string(kLongestRunSeconds) + " " + shellWord(executablePath());
    for (const std::string& argument : serverArguments(options, hostPathOf(m_stateFolder)))
        command += " " + shellWord(argument);
    command += " --drive " + shellWord("C:=" + hostPathOf("C:\\")) + " --drive Z:=/";
    const ControlFiles files = controlFilesOf(m_stateFolder);
    const std::string script = "( " + command + " >" + shellWord(hostPathOf(files.output)) +
                               " 2>&1 & " + hostWrite("echo $!", files.process) + "; wait $!; " +
                               hostWrite("echo $?", files.exit) + " ) >/dev/null 2>&1 &";
    const ProgramRun started = runOnHost(script);
    if (started.exitCode != 0)
        throw std::runtime_error("cannot start the stand-in server: " + started.output);
    if (!waitFor(kStartTimeout, [&] { return fileExists(files.process); }))
        throw std::runtime_error("the stand-in server did not start");
    m_pid = std::stoi(readWholeFile(files.process));
    static const std::string kPrefix = "listening on 127.0.0.1:";
    std::string output;
    const bool listening = waitFor(kStartTimeout, [&] {
        output = fileExists(files.output) ? readWholeFile(files.output) : "";
        return output.find('\n') != std::string::npos || fileExists(files.exit);
    });
    if (!listening || !output.starts_with(kPrefix))
        throw std::runtime_error("the stand-in server did not say where it listens: " + output);
    m_port = std::stoi(output.substr(kPrefix.size()));
}

std::string StandinServer::pathOnServer(const std::string& path) {
    return hostPathOf(path);
}

int StandinServer::stop() {
    if (m_pid <= 0)
        return 0;
    const ControlFiles files = controlFilesOf(m_stateFolder);
    runOnHost("kill -TERM " + std::to_string(m_pid));
    if (!waitFor(kStopTimeout, [&] { return fileExists(files.exit); }))
        runOnHost("kill -KILL " + std::to_string(m_pid));
    waitFor(kStopTimeout, [&] { return fileExists(files.exit); });
    m_pid = -1;
    const int status = fileExists(files.exit) ? std::stoi(readWholeFile(files.exit)) : -1;
    for (const std::string& file : {files.output, files.process, files.exit})
        if (fileExists(file))
            removeFile(file);
    return status;
}

} // namespace korvane::testing
