#include "tests/support/ProgramRun.h"
#include "tests/support/WineHost.h"

namespace korvane::testing {

// The peers are Linux programs: they run on the host, with host paths.

ProgramRun runProgram(const std::vector<std::string>& arguments) {
    std::string command;
    for (const std::string& argument : arguments)
        command += (command.empty() ? "" : " ") + shellWord(argument);
    return runOnHost(command);
}

std::string pathForPrograms(const std::string& path) {
    return hostPathOf(path);
}

} // namespace korvane::testing
