#pragma once

#include <string>
#include <vector>

namespace korvane::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string output; // standard output and error together
};

// Runs a program found on PATH with these arguments (the first is its name) and waits for it.
ProgramRun runProgram(const std::vector<std::string>& arguments);

} // namespace korvane::testing
