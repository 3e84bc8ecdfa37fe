#pragma once

#include "tests/support/StandinServer.h"

#include <string>

namespace korvane::testing {

struct CommandResult {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

// FreeTDS's tsql against the server, the script on its standard input (batches ended by "go").
// tdsVersion as TDSVER takes it ("7.1" ... "7.4").
CommandResult runTsql(const StandinServer& server, const std::string& script,
                      const std::string& user = "sa", const std::string& password = "",
                      const std::string& tdsVersion = "7.4");

// unixODBC's isql through the FreeTDS driver, one statement a line.
CommandResult runIsql(const StandinServer& server, const std::string& statements,
                      const std::string& user = "sa", const std::string& password = "");

} // namespace korvane::testing
