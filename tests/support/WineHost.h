#pragma once

#include "tests/support/ProgramRun.h"

#include <string>

namespace korvane::testing {

// What a Windows test under Wine reaches of the Linux host it runs on.

// The host's path of a Windows path (C:\... lies in Wine's prefix, Z:\ is the host's root).
std::string hostPathOf(const std::string& windowsPath);

// Runs a shell command on the host and waits for it. Wine starts a Linux program but hands
// back neither its process nor its standard handles, so the command's output and exit status
// come back through files.
ProgramRun runOnHost(const std::string& shellCommand);

// A word for the shell, quoted so that the shell takes it as it is.
std::string shellWord(const std::string& text);

} // namespace korvane::testing
