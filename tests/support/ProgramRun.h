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

// The path by which programs that runProgram starts find a file of the test.
std::string pathForPrograms(const std::string& path);

} // namespace korvane::testing
