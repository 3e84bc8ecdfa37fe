#include "tests/sqlstandin/Clients.h"

#include "tests/support/TemporaryFolder.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>

namespace korvane::testing {
namespace {

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandResult runWithInput(const std::string& command, const std::string& input) {
    TemporaryFolder folder;
    const std::string inputPath = folder.file("input");
    writeBytes(inputPath, input);
    // timeout keeps a hanging client from hanging the test run.
    const std::string line = "timeout 120 " + command + " < " + shellQuoted(inputPath) + " 2>&1";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    CommandResult result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

CommandResult runTsql(const StandinServer& server, const std::string& script,
                      const std::string& user, const std::string& password,
                      const std::string& tdsVersion) {
    return runWithInput("env TDSVER=" + tdsVersion + " tsql -H 127.0.0.1 -p " +
                            std::to_string(server.port()) + " -U " + shellQuoted(user) + " -P " +
                            shellQuoted(password),
                        script);
}

CommandResult runIsql(const StandinServer& server, const std::string& statements,
                      const std::string& user, const std::string& password) {
    return runWithInput("isql -v -k " + shellQuoted(server.odbcConnectionString(user, password)),
                        statements);
}

} // namespace korvane::testing
